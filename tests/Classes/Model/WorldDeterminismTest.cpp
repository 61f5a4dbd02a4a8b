#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Model/World.h"
#include "ModelFixture.h"
#include "Stage/core/Engine.h"
#include "soak/PlacingBot.h"

namespace {

// The hash this seeded game gives: engine seed kSeed, the player below, kFrames frames. It changes
// only when what the model does changes. After an intended change to the rules, the timing, the
// bag or this player, check that the change explains the difference and paste the value that the
// failing test prints here.
constexpr uint64_t kSeededGameHash = 0xd204cd6fe3b1a384ull;
constexpr uint32_t kSeed = 20261223;
constexpr int kFrames = 6000;

// FNV-1a over 64-bit values, byte by byte.
class Fnv1a {
public:
    void add(int64_t value) {
        for (int byte = 0; byte < 8; ++byte) {
            _hash ^= (static_cast<uint64_t>(value) >> (8 * byte)) & 0xffu;
            _hash *= 0x100000001b3ull;
        }
    }
    uint64_t value() const { return _hash; }

private:
    uint64_t _hash = 0xcbf29ce484222325ull;
};

// What one seeded game did, beside its hash, so the test can tell that the player reached the parts
// of the model worth repeating.
struct GameRecord {
    uint64_t hash = 0;
    int rowsRemoved = 0;
    int combos = 0;
    int holds = 0;
    int gamesOver = 0;
    int pauses = 0;
};

// What the player remembers of the piece it is placing.
struct Player {
    int serial = -1;
    int type = -1;
    PlacingBot::Placement target;
    bool softDropping = false;
};

// The real model played by a scripted player for kFrames frames from a fixed seed. The player
// places each piece where a simple board evaluation likes it, a move every few frames; every
// fourth piece it soft-drops and lets lock, every ninth it holds, and from the fortieth piece of a
// game on it drops where the piece enters, so games end and start again. It also stands in for
// the game screen: command 8 some frames after a lock that removed rows, a new game after the
// game-over event, and one pause.
class WorldDeterminismTest : public ModelFixture {
protected:
    void TearDown() override {
        stage::Engine::instance().random().unseed();
        GenerateBrick::getInstance()->restart();
        ModelFixture::TearDown();
    }

    GameRecord playSeededGame() {
        // Made before the seed, so that its first creation draws nothing from the seeded device.
        GenerateBrick* generator = GenerateBrick::getInstance();
        stage::Engine::instance().random().seed(kSeed);
        generator->restart();
        g_timer = AsyncTimer<long double>::create();
        g_logic = World::create();
        screen_.events.clear();

        GameRecord record;
        Fnv1a hash;
        int frame = 0;
        int removeLineDoneAt = -1;
        int newGameAt = -1;
        int firstPieceAt = -1;
        int spawned = 0;
        screen_.onEvent = [&](const RecordedEvent& event) {
            hash.add(frame);
            hash.add(event.id);
            hash.add(static_cast<int64_t>(event.kind));
            for (const int64_t value : event.values) hash.add(value);
            if (event.id == UIEvent::ROW_REMOVED) {
                ++record.rowsRemoved;
                if (removeLineDoneAt < 0) removeLineDoneAt = frame + 24;
            }
            if (event.id == UIEvent::COMBO) ++record.combos;
            if (event.id == UIEvent::BRICK_HELD) ++record.holds;
            if (event.id == UIEvent::QUEUE_CHANGED) spawned = static_cast<int>(event.values.at(0));
            if (event.id == UIEvent::GAME_OVER) {
                ++record.gamesOver;
                newGameAt = frame + 30;
            }
            // The end of a lock cycle: the whole board as the game screen would paint it.
            if (event.id == UIEvent::BOARD_CHANGED && !event.values.empty()) addBoard(hash);
        };

        world().gameStep(GameCommand::INIT);
        world().gameStep(GameCommand::START_GAME);
        world().gameStep(GameCommand::NEXT_BRICK);
        Player player;
        int nextMoveAt = 0;
        for (frame = 0; frame < kFrames; ++frame) {
            if (frame == removeLineDoneAt) {
                removeLineDoneAt = -1;
                world().gameStep(GameCommand::REMOVE_LINE_DONE);
            }
            if (frame == newGameAt) {
                newGameAt = -1;
                firstPieceAt = frame + 10;
                world().gameStep(GameCommand::INIT);
                world().gameStep(GameCommand::START_GAME);
            }
            if (frame == firstPieceAt) {
                firstPieceAt = -1;
                world().gameStep(GameCommand::NEXT_BRICK);
            }
            if (frame == 2500 || frame == 2560) {
                if (world().getGameState() != World::STATE_IDLE) {
                    ++record.pauses;
                    world().gameStep(GameCommand::PAUSE);
                }
            }
            if (world().canTouch() && world().getGameState() == World::STATE_PLAYING && frame >= nextMoveAt) {
                nextMoveAt = frame + 2 + frame % 3;
                playerMove(player, spawned);
            }
            stepFrames(1);
        }
        addBoard(hash);
        hash.add(world().getScore());
        hash.add(world().getLevel());
        hash.add(world().getLevelGoal());
        hash.add(world().getGameState());
        hash.add(world().getHeldKind());
        screen_.onEvent = nullptr;
        record.hash = hash.value();
        return record;
    }

    // One move of the player: a new piece gets its place (or goes into the hold), then each move
    // brings it closer: turns first, then columns, then the drop.
    void playerMove(Player& player, int spawned) {
        if (brick().serial != player.serial || brick().type != player.type) {
            player.serial = brick().serial;
            player.type = brick().type;
            if (player.softDropping) action(GameAction::SOFT_DROP_OFF);
            player.softDropping = false;
            if (spawned % 9 == 4 && world().canHold()) {
                world().gameStep(GameCommand::HOLD_BRICK);
                return;
            }
            player.target = spawned >= 40 ? PlacingBot::Placement{0, pivot().col} : PlacingBot::choosePlacement(world());
        }
        const PlacingBot::Placement& target = player.target;
        const Brick before = brick();
        if (brick().rotation != target.rotation) {
            action(GameAction::ROTATE);
        } else if (pivot().col < target.col) {
            action(GameAction::MOVE_RIGHT);
        } else if (pivot().col > target.col) {
            action(GameAction::MOVE_LEFT);
        } else if (spawned % 4 == 0) {
            if (!player.softDropping) action(GameAction::SOFT_DROP_ON);
            player.softDropping = true;
        } else {
            action(GameAction::HARD_DROP);
        }
        // Blocked on the way: it goes down where it is.
        if (brick().valid() && brick().id == before.id && brick().rotation == before.rotation &&
            !player.softDropping) {
            player.target = {brick().rotation, pivot().col};
        }
    }

    static void addBoard(Fnv1a& hash) {
        for (int id = 0; id < Utility::ROWS * Utility::COLUMNS; ++id) {
            const Piece& piece = world().getPiece(id);
            hash.add(piece.type);
            hash.add(piece.serial);
        }
    }
};

TEST_F(WorldDeterminismTest, SeededGameRepeatsAndGivesItsStoredHash) {
    const GameRecord first = playSeededGame();
    const GameRecord second = playSeededGame();
    EXPECT_EQ(first.hash, second.hash) << "two runs from one seed went apart";
    EXPECT_EQ(second.rowsRemoved, first.rowsRemoved);

    // The player reached what the hash should cover.
    EXPECT_GE(first.rowsRemoved, 20);
    EXPECT_GE(first.combos, 1);
    EXPECT_GE(first.holds, 2);
    EXPECT_GE(first.gamesOver, 2);
    EXPECT_EQ(first.pauses, 2);

    char printed[32];
    std::snprintf(printed, sizeof printed, "0x%016" PRIx64 "ull", first.hash);
    EXPECT_EQ(first.hash, kSeededGameHash) << "this seeded game now gives " << printed;
}

}  // namespace
