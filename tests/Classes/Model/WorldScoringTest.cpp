#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Model/World.h"
#include "ModelFixture.h"

namespace {

constexpr int I = static_cast<int>(BrickType::I);
constexpr int J = static_cast<int>(BrickType::J);
constexpr int O = static_cast<int>(BrickType::O);
constexpr int T = static_cast<int>(BrickType::T);

// Boards, bottom row last. Each keeps a partial bottom row, so no clear empties the board.
// An I dropped where it enters fills the second row.
const std::vector<const char*> kSingle = {"XXX....XXX", "XXXXXXXXX."};
// A standing I in column 10 fills four rows.
const std::vector<const char*> kFourRows = {"XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX.",
                                            "X........X"};
// T-slots, each judged on the board as the T locks. The last row of each keeps a block off the
// wall side, so no clear empties the board.
//
// The textbook slot: a T pointing down into a one-cell hole, an overhang above one of its arms. The
// corner tables count the front corners of a T pointing down above it, so with one of them taken
// this is a mini.
const std::vector<const char*> kSlotSingle = {"XX........", "X...XXXXXX", "XX.XXXXXX."};
const std::vector<const char*> kSlotDouble = {"XX........", "X...XXXXXX", "XX.XXXXXXX"};
// Dropped pointing right down column 3, then turned to point down into the slot.
const std::string kSlotMoves = "TLL" + std::string(21, 'D') + "T";
// The cave of the triple: a T pointing right, in column 3 with its point under the overhang in
// column 4; all four corners are taken. The singles and doubles leave the upper rows open.
const std::vector<const char*> kCaveTriple = {"XXX.......", "XX........", "XX.XXXXXXX", "XX..XXXXXX",
                                              "XX.XXXXXXX"};
const std::vector<const char*> kCaveDouble = {"XXX.......", "XX........", "XX.X......", "XX..XXXXXX",
                                              "XX.XXXXXXX"};
const std::vector<const char*> kCaveSingle = {"XXX.......", "XX........", "XX.X......", "XX..XXXXXX",
                                              "XX.XXXXXX."};
// The same cave with no row to fill.
const std::vector<const char*> kCaveNoRow = {"XXX.......", "XX........", "XX.X......", "XX..XXXXX.",
                                             "XX.XXXXXX."};
// Flat onto the ledge in row 20, one column left, then the turn: every kick but the last is
// blocked, and the last carries the T one column left and two rows down into the cave.
const std::string kCaveMoves = std::string(19, 'D') + "LT";

const std::string kRaiseI = "TRRRRH";
struct Step {
    /// Laid before the piece enters; empty keeps the board as the last lock left it.
    std::vector<const char*> board;
    int kind;
    /// 'L', 'R', 'D', 'T', 'H'; a piece that did not hard-drop locks after its lock delay.
    std::string moves;
    int64_t gain;
    int levelAfter;
    int goalAfter;
    /// The combo event's value, or 0 when none is expected.
    int combo = 0;
    bool boardCleared = false;
};

struct Scenario {
    const char* name;
    int startLevel;
    std::vector<Step> steps;
};

// Plays every step through the game's own commands and checks what each lock scored.
class ScoringScenario : public ModelFixture {
protected:
    void run(const Scenario& scenario) {
        std::vector<int> kinds;
        for (const Step& step : scenario.steps) kinds.push_back(step.kind);
        kinds.insert(kinds.end(), {J, J, J});
        setUpGame(kinds);
        if (scenario.startLevel > 1) world().setLevel(scenario.startLevel);
        int64_t score = 0;
        bool waitingForEffects = false;
        for (size_t index = 0; index < scenario.steps.size(); ++index) {
            const Step& step = scenario.steps[index];
            SCOPED_TRACE(std::string(scenario.name) + ", step " + std::to_string(index + 1));
            if (!step.board.empty()) {
                // After a lock that removed nothing the next piece is already in: lay the board
                // under it, with its ghost recomputed.
                const bool inPlay = brick().valid();
                if (inPlay) grid().cleanBrick(brick());
                layBoard(grid(), step.board);
                if (inPlay) grid().drawBrick(brick());
            }
            if (index == 0) {
                world().gameStep(GameCommand::NEXT_BRICK);
            } else if (waitingForEffects) {
                // What the game screen sends when its row-clear effects have ended.
                world().gameStep(GameCommand::REMOVE_LINE_DONE);
                EXPECT_EQ(screen_.lastValues(UIEvent::BOARD_CHANGED)[1], score);
            }
            ASSERT_EQ(brick().type, step.kind);
            const size_t eventsBefore = screen_.events.size();
            play(step.moves);
            for (int frame = 0; frame < 120 && brick().valid() && brick().serial == static_cast<int>(index);
                 ++frame) {
                stepFrames(1);
            }
            const std::vector<RecordedEvent> events(screen_.events.begin() + eventsBefore,
                                                    screen_.events.end());
            const int rowEvents =
                static_cast<int>(std::count_if(events.begin(), events.end(), [](const RecordedEvent& e) {
                    return e.id == UIEvent::ROW_REMOVED;
                }));
            waitingForEffects = rowEvents > 0;
            EXPECT_EQ(world().getScore() - score, step.gain);
            EXPECT_EQ(world().getLevel(), step.levelAfter);
            EXPECT_EQ(world().getLevelGoal(), step.goalAfter);
            std::vector<int64_t> combos;
            bool cleared = false;
            for (const RecordedEvent& event : events) {
                if (event.id == UIEvent::COMBO) combos.push_back(event.values.at(0));
                cleared = cleared || event.id == UIEvent::BOARD_CLEARED;
            }
            EXPECT_EQ(combos, step.combo ? std::vector<int64_t>{step.combo} : std::vector<int64_t>{});
            EXPECT_EQ(cleared, step.boardCleared);
            score = world().getScore();
        }
        ASSERT_TRUE(waitingForEffects) << "every scenario ends with a clear";
        world().gameStep(GameCommand::REMOVE_LINE_DONE);
        const std::vector<int64_t> values = screen_.lastValues(UIEvent::BOARD_CHANGED);
        ASSERT_EQ(values.size(), 4u);
        EXPECT_EQ(values[1], score);
        EXPECT_EQ(values[2], world().getLevelGoal());
        EXPECT_EQ(values[3], world().getLevel());
    }
};

TEST_F(ScoringScenario, SinglesAndTheirCombo) {
    run({"two singles in a row", 1, {{kSingle, I, "H", 100, 1, 4}, {kSingle, I, "H", 150, 1, 3, 1}}});
}

TEST_F(ScoringScenario, LockThatClearsNothingEndsTheCombo) {
    // The O lands without clearing; the next I stands in column 10 and clears the bottom row.
    run({"single, nothing, single",
         1,
         {{kSingle, I, "H", 100, 1, 4}, {{}, O, "H", 0, 1, 4}, {{}, I, kRaiseI, 100, 1, 3}}});
}

TEST_F(ScoringScenario, FourRowsTwiceInARowEarnTheBackToBackBonus) {
    // 800 at level 1 uses up the goal of 5; the second one scores 800 + 50 + 1200 at level 2.
    run({"four rows, four rows",
         1,
         {{kFourRows, I, kRaiseI, 800, 2, 10}, {kFourRows, I, kRaiseI, 2 * 2050, 2, 2, 1}}});
}

TEST_F(ScoringScenario, TSlotsScoreAsTheTSitsWhenItLocks) {
    // Level 1, first clear: the line points, then the T-spin or mini points; each uses up the goal
    // of 5 (tspinGoal 8, 12, 16), so the level becomes 2 with a goal of 10.
    const Scenario scenarios[] = {
        {"slot single, a mini: 100 + 200", 1, {{kSlotSingle, T, kSlotMoves, 300, 2, 10}}},
        {"slot double, a mini: 300 + 200", 1, {{kSlotDouble, T, kSlotMoves, 500, 2, 10}}},
        {"cave single: 100 + 800", 1, {{kCaveSingle, T, kCaveMoves, 900, 2, 10}}},
        {"cave double: 300 + 1200", 1, {{kCaveDouble, T, kCaveMoves, 1500, 2, 10}}},
        {"cave triple: 500 + 1600", 1, {{kCaveTriple, T, kCaveMoves, 2100, 2, 10}}},
    };
    for (const Scenario& scenario : scenarios) run(scenario);
}

TEST_F(ScoringScenario, TwoTSpinSinglesInARow) {
    // The first uses up the goal, so the second scores 100 + 50 + 1200 + 800 at level 2.
    run({"two T-spin singles",
         1,
         {{kCaveSingle, T, kCaveMoves, 900, 2, 10}, {kCaveSingle, T, kCaveMoves, 2 * 2150, 2, 2, 1}}});
}

TEST_F(ScoringScenario, TSpinMiniStartsNoStreak) {
    // The mini scores 100 + 200 and the goal drops by 8; the T-spin after it is no back-to-back:
    // 100 + 50 + 800 at level 2.
    run({"mini single, then T-spin single",
         1,
         {{kSlotSingle, T, kSlotMoves, 300, 2, 10}, {kCaveSingle, T, kCaveMoves, 2 * 950, 2, 2, 1}}});
}

TEST_F(ScoringScenario, TSpinThatFillsNoRowCountsAsNoneAndEndsTheStreak) {
    // The middle T locks in the cave without a full row: no points, no T-spin, so the third lock
    // has neither combo nor back-to-back: 100 + 800 at level 2.
    run({"T-spin single, T in the cave without a row, T-spin single",
         1,
         {{kCaveSingle, T, kCaveMoves, 900, 2, 10},
          {kCaveNoRow, T, kCaveMoves, 0, 2, 10},
          {kCaveSingle, T, kCaveMoves, 2 * 900, 2, 2}}});
}

TEST_F(ScoringScenario, ClearThatEmptiesTheBoard) {
    run({"cleared board at level 2", 2, {{{"XXX....XXX"}, I, "H", 2 * 100 + 20000, 2, 9, 0, true}}});
}

TEST_F(ScoringScenario, LevelFifteenIsTheLastAndItsGoalStartsAgain) {
    Scenario scenario{"ten four-row clears at level 15", 15, {}};
    int goal = 75;
    for (int clear = 1; clear <= 10; ++clear) {
        const int combo = clear - 1;
        const int64_t gain = 15 * (800 + 50 * combo + (clear >= 2 ? 1200 : 0));
        goal -= 8;
        scenario.steps.push_back({kFourRows, I, kRaiseI, gain, 15, goal > 0 ? goal : 75, combo});
    }
    run(scenario);
    EXPECT_EQ(world().getLevelGoal(), 75);
}

}  // namespace
