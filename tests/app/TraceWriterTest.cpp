#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/TraceWriter.h"
#include "tests/Classes/Model/ModelFixture.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// The trace of the real model, as the automation mode installs it.
class TraceWriterTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        ModelObserver::install(&trace_);
    }
    void TearDown() override {
        ModelObserver::install(nullptr);
        ModelFixture::TearDown();
    }

    std::ostringstream out_;
    TraceWriter trace_{out_};
};

TEST_F(TraceWriterTest, OneLinePerCommandAndEventInTheOrderTheyHappen) {
    setUpGame(std::vector<int>(8, static_cast<int>(BrickType::T)));
    trace_.setFrame(174);
    world().gameStep(GameCommand::NEXT_BRICK);
    action(GameAction::HARD_DROP);
    const std::vector<std::string> lines = linesOf(out_.str());
    const std::vector<std::string> start = {
        R"({"frame":0,"command":1,"payload":[]})",
        R"({"frame":0,"event":1000,"payload":[]})",
        R"({"frame":0,"command":2,"payload":[]})",
        R"({"frame":0,"event":1008,"payload":[5]})",
        R"({"frame":0,"event":1001,"payload":[]})",
        R"({"frame":174,"command":3,"payload":[]})",
        R"({"frame":174,"event":1004,"payload":[1]})",
        R"({"frame":174,"event":1003,"payload":[]})",
        R"({"frame":174,"command":4,"payload":[6]})",
        R"({"frame":174,"event":1003,"payload":[]})",
        // A T in rotation 0 dropped straight down: its pivot, in its bar, lands on the floor, cell 5.
        R"({"frame":174,"event":1009,"payload":[5,5,0]})",
    };
    ASSERT_GE(lines.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + start.size()), start);
    // The lock reports its four 64-bit values: two rows high, the score, the goal and the level.
    const std::string values = "[2," + std::to_string(world().getScore()) + ",5,1]";
    EXPECT_NE(out_.str().find(R"("event":1003,"payload":)" + values), std::string::npos) << out_.str();
}

TEST_F(TraceWriterTest, TheFinalLineHoldsTheGameAndItsBoard) {
    setUpGame(std::vector<int>(8, static_cast<int>(BrickType::T)));
    world().gameStep(GameCommand::NEXT_BRICK);
    action(GameAction::HARD_DROP);
    trace_.setFrame(300);
    out_.str("");
    trace_.writeFinal(world());

    // The locked T on the floor, the next T at the top and its ghost resting on the first.
    std::string board;
    for (int row = 0; row < 24; ++row) {
        const char* text = row == 0    ? "....T....."
                           : row == 1  ? "...TTT...."
                           : row == 20 ? "....g....."
                           : row == 21 ? "...ggg...."
                           : row == 22 ? "....T....."
                           : row == 23 ? "...TTT...."
                                       : "..........";
        board += std::string(row ? "," : "") + "\"" + text + "\"";
    }
    const std::string expected = R"({"final":{"frame":300,"gameState":1,"score":)" +
                                 std::to_string(world().getScore()) +
                                 R"(,"level":1,"levelGoal":5,"pieceCount":2,"stackHeight":2,"heldKind":-1,)" +
                                 R"("nextBricks":[5,5,5],"board":[)" + board + "]}}\n";
    EXPECT_EQ(out_.str(), expected);
    EXPECT_TRUE(trace_.good());
}

}  // namespace
