#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Stage/io/TempFolder.h"

namespace {

/// The `vantor` program as a player's shell runs it, headless, on the example scripts of the
/// repository. The expected lines are worked out from the rules, not taken from a run.
class VantorProgramTest : public ::testing::Test {
protected:
    struct Run {
        int status;
        std::string out;
        std::string err;
    };

    /// Runs the program with `args` (already quoted for the shell) in the test's folder.
    Run run(const std::string& args) {
        const std::string out = folder_.file("out.txt");
        const std::string err = folder_.file("err.txt");
        const std::string command = "cd '" + folder_.path().string() + "' && VANTOR_LOG=warning '" +
                                    VANTOR_PROGRAM + "' " + args + " >'" + out + "' 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        return Run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TempFolder::read(out), TempFolder::read(err)};
    }

    static std::string example(const std::string& name) {
        return "'" + std::string(VANTOR_EXAMPLES_DIR) + "/" + name + "'";
    }
    static std::string os(int count) { return std::string(count, 'O'); }

    /// The trace's lines that carry `field` (e.g. "\"event\":1009").
    static std::vector<std::string> linesWith(const std::string& trace, const std::string& field) {
        std::vector<std::string> lines;
        std::istringstream in(trace);
        for (std::string line; std::getline(in, line);) {
            if (line.find(field) != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
    /// The part after the frame: what happened, without when.
    static std::vector<std::string> whatHappened(const std::vector<std::string>& lines) {
        std::vector<std::string> what;
        for (const std::string& line : lines) what.push_back(line.substr(line.find(',') + 1));
        return what;
    }
    static std::string lastLine(const std::string& trace) {
        const size_t end = trace.find_last_not_of('\n');
        const size_t start = trace.rfind('\n', end);
        return trace.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start + 1));
    }

    /// The lock cycles' reports (events 1003 with values), without their frames.
    static std::vector<std::string> lockReports(const std::string& trace) {
        std::vector<std::string> reports;
        for (const std::string& line : whatHappened(linesWith(trace, "\"event\":1003,\"payload\":[")))
            if (line != "\"event\":1003,\"payload\":[]}") reports.push_back(line);
        return reports;
    }
    /// The final line from its game state on.
    static std::string afterTheFrame(const std::string& final) {
        return final.substr(final.find(",\"gameState\""));
    }

    /// An O dropped straight down at the spawn, on a stack `height` rows high: its pivot (its
    /// bottom-left cell, column 5) lands on row 23 - height, cell id height * 12 + 5.
    static std::string droppedAtSpawn(int height) {
        return "\"event\":1009,\"payload\":[" + std::to_string(height * 12 + 5) + ",3,0]}";
    }
    /// The values a lock cycle reports: stack height, score, goal, level.
    static std::string lockValues(int height, int score, int goal, int level) {
        return "\"event\":1003,\"payload\":[" + std::to_string(height) + "," + std::to_string(score) + "," +
               std::to_string(goal) + "," + std::to_string(level) + "]}";
    }
    /// The board at the end of a game of Os stacked in the spawn columns 5 and 6: eleven of them
    /// fill rows 2 to 23, and row 2 taken ends the game before a twelfth spawns.
    static std::string towerFinal(int frame, int score, int goal, int pieces) {
        std::string board;
        for (int row = 0; row < 24; ++row)
            board += std::string(row ? "," : "") + (row < 2 ? "\"..........\"" : "\"....OO....\"");
        return "{\"final\":{\"frame\":" + std::to_string(frame) +
               ",\"gameState\":0,\"score\":" + std::to_string(score) +
               ",\"level\":1,\"levelGoal\":" + std::to_string(goal) +
               ",\"pieceCount\":" + std::to_string(pieces) +
               ",\"stackHeight\":22,\"heldKind\":-1,\"nextBricks\":[3,3,3],\"board\":[" + board + "]}}";
    }

    TempFolder folder_;
};

TEST_F(VantorProgramTest, TwoTowersOfOsWithTheKeysAndANewGameFromThePopup) {
    // 28 Os: three fill the queue and eleven spawn in each game.
    const Run result = run("--headless --no-render --script " + example("o-tower.jsonl") + " --pieces " +
                           os(28) + " --trace trace.jsonl");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string trace = TempFolder::read(folder_.file("trace.jsonl"));

    std::vector<std::string> drops, locks;
    for (int game = 0; game < 2; ++game) {
        for (int k = 0; k < 11; ++k) {
            drops.push_back(droppedAtSpawn(2 * k));
            locks.push_back(lockValues(2 * (k + 1), 0, 5, 1));
        }
    }
    EXPECT_EQ(whatHappened(linesWith(trace, "\"event\":1009")), drops);
    EXPECT_EQ(lockReports(trace), locks);
    // No row is ever full; each game ends once, and the popup's New Game (tag 2) starts the second.
    EXPECT_TRUE(linesWith(trace, "\"event\":1010").empty());
    EXPECT_EQ(linesWith(trace, "\"event\":1013").size(), 2u);
    EXPECT_EQ(linesWith(trace, "\"command\":1,").size(), 2u);
    // The Spaces' drops, and the game-over event 0.2 s (12 frames) after the last one of each game.
    const std::vector<std::string> overs = linesWith(trace, "\"event\":1013");
    EXPECT_EQ(overs[0], "{\"frame\":232,\"event\":1013,\"payload\":[]}");
    EXPECT_EQ(overs[1], "{\"frame\":552,\"event\":1013,\"payload\":[]}");
    EXPECT_EQ(lastLine(trace), towerFinal(552, 0, 5, 11));
}

TEST_F(VantorProgramTest, FiveOsDraggedAcrossClearTwoRowsThenATowerBySwipes) {
    const Run result = run("--headless --no-render --script " + example("two-rows-by-touch.jsonl") +
                           " --pieces " + os(19) + " --trace trace.jsonl");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string trace = TempFolder::read(folder_.file("trace.jsonl"));

    // Dragged 4 and 2 columns left, left alone, 2 and 4 right, one column per 45 points: the
    // pivots land on the floor in columns 1, 3, 5, 7 and 9 (cell ids 1 to 9).
    std::vector<std::string> drops;
    for (const int col : {1, 3, 5, 7, 9})
        drops.push_back("\"event\":1009,\"payload\":[" + std::to_string(col) + ",3,0]}");
    for (int k = 0; k < 11; ++k) drops.push_back(droppedAtSpawn(2 * k));
    EXPECT_EQ(whatHappened(linesWith(trace, "\"event\":1009")), drops);

    // The fifth fills rows 22 and 23, reported top first by their numbers from the bottom; the
    // board is empty after them. Level 1: 300 for two rows, 10000 for the empty board; the goal
    // of 5 drops by 3. The game screen's effects end in one command 8.
    EXPECT_EQ(whatHappened(linesWith(trace, "\"event\":101")),
              (std::vector<std::string>{"\"event\":1010,\"payload\":[1]}", "\"event\":1010,\"payload\":[0]}",
                                        "\"event\":1012,\"payload\":[]}", "\"event\":1013,\"payload\":[]}"}));
    EXPECT_EQ(linesWith(trace, "\"command\":8,").size(), 1u);
    std::vector<std::string> locks = {lockValues(2, 0, 5, 1), lockValues(2, 0, 5, 1), lockValues(2, 0, 5, 1),
                                      lockValues(2, 0, 5, 1), lockValues(0, 10300, 2, 1)};
    for (int k = 1; k <= 11; ++k) locks.push_back(lockValues(2 * k, 10300, 2, 1));
    EXPECT_EQ(lockReports(trace), locks);
    const std::string final = lastLine(trace);
    EXPECT_EQ(final.substr(final.find(",\"gameState\"")),
              towerFinal(0, 10300, 2, 16).substr(towerFinal(0, 10300, 2, 16).find(",\"gameState\"")));
}

TEST_F(VantorProgramTest, ATapTurnsAndAHeldSwipeSoftDropsUntilTheFingerLifts) {
    // Ts from the start (first piece at frame 175): a tap, then a swipe of 50 points down held
    // for half a second.
    folder_.write("gestures.jsonl",
                  "{\"frame\":200,\"touch\":\"began\",\"x\":360,\"y\":640}\n"
                  "{\"frame\":201,\"touch\":\"ended\",\"x\":360,\"y\":640}\n"
                  "{\"frame\":210,\"touch\":\"began\",\"x\":360,\"y\":640}\n"
                  "{\"frame\":211,\"touch\":\"moved\",\"x\":360,\"y\":590}\n"
                  "{\"frame\":240,\"touch\":\"ended\",\"x\":360,\"y\":590}\n");
    const Run result = run(
        "--headless --no-render --script gestures.jsonl --pieces TTTTTTTT --frames 260 --trace trace.jsonl");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string trace = TempFolder::read(folder_.file("trace.jsonl"));

    // The swipe waits 0.1 s, counted down by each frame's 1/60 s from the frame after the move.
    float left = 0.1f;
    int softFrame = 211;
    while (left > 0.0f) {
        left -= 1.0f / 60.0f;
        ++softFrame;
    }
    const auto command = [](int frame, int action) {
        return "{\"frame\":" + std::to_string(frame) + ",\"command\":4,\"payload\":[" +
               std::to_string(action) + "]}";
    };
    // The gestures' own actions (the model's falls are action 3): the tap turns and ends a soft
    // drop that was not on; the held swipe turns it on, the lift off, and nothing drops hard.
    std::vector<std::string> actions;
    for (const char* action : {"[7]}", "[4]}", "[5]}", "[6]}"}) {
        for (const std::string& line : linesWith(trace, std::string("\"command\":4,\"payload\":") + action))
            actions.push_back(line);
    }
    std::stable_sort(actions.begin(), actions.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(9)) < std::stoi(b.substr(9));
    });
    EXPECT_EQ(actions, (std::vector<std::string>{command(201, 7), command(201, 5), command(softFrame, 4),
                                                 command(240, 5)}));
    EXPECT_TRUE(linesWith(trace, "\"event\":1009").empty());
}

TEST_F(VantorProgramTest, TheSameRunGivesTheSameTraceByteForByteWithOrWithoutRendering) {
    const std::string common =
        "--headless --seed 99 --frames 900 --script " + example("two-rows-by-touch.jsonl");
    ASSERT_EQ(run(common + " --trace a.jsonl").status, 0);
    ASSERT_EQ(run(common + " --trace b.jsonl").status, 0);
    ASSERT_EQ(run(common + " --no-render --trace c.jsonl").status, 0);
    const Run toStdout = run(common + " --no-render --trace -");
    ASSERT_EQ(toStdout.status, 0);
    const std::string a = TempFolder::read(folder_.file("a.jsonl"));
    EXPECT_GT(linesWith(a, "\"command\":4,").size(), 20u);  // the seeded bag played, not just the start
    EXPECT_EQ(a, TempFolder::read(folder_.file("b.jsonl")));
    EXPECT_EQ(a, TempFolder::read(folder_.file("c.jsonl")));
    // Standard output holds the trace and nothing else.
    EXPECT_EQ(a, toStdout.out);
    EXPECT_EQ(lastLine(a).rfind("{\"final\":{\"frame\":899,", 0), 0u) << lastLine(a);
}

TEST_F(VantorProgramTest, ScreenshotsOfAFrameAndOfTheEnd) {
    const Run result = run("--headless --frames 240 --pieces " + os(8) +
                           " --screenshot 200:mid.png --screenshot end:end.png");
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* name : {"mid.png", "end.png"}) {
        const std::string png = TempFolder::read(folder_.file(name));
        ASSERT_GT(png.size(), 1000u) << name;
        EXPECT_EQ(png.substr(1, 3), "PNG") << name;
    }
}

TEST_F(VantorProgramTest, TheBestScoreSurvivesARestartAndOnlyRises) {
    const std::string data = "--data-dir data";
    ASSERT_EQ(run("--headless --no-render --script " + example("two-rows-by-touch.jsonl") + " --pieces " +
                  os(19) + " " + data)
                  .status,
              0);
    const std::string store = folder_.file("data/store.json");
    EXPECT_NE(TempFolder::read(store).find("\"best_score_vantor\":\"10300\""), std::string::npos)
        << TempFolder::read(store);
    // A game of no points in the same folder leaves it.
    ASSERT_EQ(run("--headless --no-render --script " + example("o-tower.jsonl") + " --pieces " + os(28) +
                  " " + data)
                  .status,
              0);
    EXPECT_NE(TempFolder::read(store).find("\"best_score_vantor\":\"10300\""), std::string::npos)
        << TempFolder::read(store);
}

TEST_F(VantorProgramTest, EveryGameIsKeptAsAReplayThatPlaysItAgainByteForByte) {
    // Two games: the tower of the keys, a new game from the popup, the second tower.
    ASSERT_EQ(run("--headless --no-render --script " + example("o-tower.jsonl") + " --pieces " + os(28) +
                  " --data-dir data --trace played.jsonl")
                  .status,
              0);
    const std::string played = TempFolder::read(folder_.file("played.jsonl"));
    const std::string last = TempFolder::read(folder_.file("data/replays/last.jsonl"));
    // The second game's header: the O's still to come, its own seed, the default delay and rate.
    ASSERT_EQ(last.rfind("{\"replay\":1,\"version\":\"", 0), 0u) << last.substr(0, 200);
    EXPECT_NE(last.find("\"pieces\":\"" + os(14) + "\",\"das\":167,\"arr\":33,\"score\":0,\"frames\":"),
              std::string::npos)
        << last.substr(0, 200);
    EXPECT_NE(last.find("\n{\"frame\":0,\"dt_ns\":16666667}\n"), std::string::npos);
    EXPECT_NE(last.find("\"key\":\"space\",\"state\":\"down\"}"), std::string::npos);
    // Both scored nothing: the best is the first game that did.
    const std::string best = TempFolder::read(folder_.file("data/replays/best.jsonl"));
    EXPECT_NE(best.find("\"pieces\":\"" + os(28) + "\""), std::string::npos) << best.substr(0, 200);

    // Played again, twice: the same trace byte for byte, and the second game's end as it was.
    ASSERT_EQ(run("--headless --no-render --replay data/replays/last.jsonl --trace once.jsonl").status, 0);
    ASSERT_EQ(run("--headless --replay data/replays/last.jsonl --trace twice.jsonl").status, 0);
    const std::string once = TempFolder::read(folder_.file("once.jsonl"));
    EXPECT_EQ(once, TempFolder::read(folder_.file("twice.jsonl")));
    EXPECT_EQ(afterTheFrame(lastLine(once)), afterTheFrame(lastLine(played)));
    EXPECT_EQ(lockReports(once).size(), 11u);

    // The first game replays to its own end: 11 Os, the same board as the run's after game one;
    // and so does the first game's replay kept among the examples, recorded by an earlier build.
    ASSERT_EQ(run("--headless --no-render --replay data/replays/best.jsonl --trace first.jsonl").status, 0);
    EXPECT_EQ(lastLine(TempFolder::read(folder_.file("first.jsonl"))), towerFinal(232, 0, 5, 11));
    ASSERT_EQ(run("--headless --no-render --replay " + example("replays/o-tower-first-game.jsonl") +
                  " --trace kept.jsonl")
                  .status,
              0);
    EXPECT_EQ(lastLine(TempFolder::read(folder_.file("kept.jsonl"))), towerFinal(232, 0, 5, 11));
}

TEST_F(VantorProgramTest, TheBestReplayIsTheHighestScoringGame) {
    ASSERT_EQ(run("--headless --no-render --script " + example("two-rows-by-touch.jsonl") + " --pieces " +
                  os(19) + " --data-dir data --trace scored.jsonl")
                  .status,
              0);
    ASSERT_EQ(run("--headless --no-render --script " + example("o-tower.jsonl") + " --pieces " + os(28) +
                  " --data-dir data")
                  .status,
              0);
    const std::string best = TempFolder::read(folder_.file("data/replays/best.jsonl"));
    EXPECT_NE(best.find("\"score\":10300,"), std::string::npos) << best.substr(0, 200);
    EXPECT_NE(TempFolder::read(folder_.file("data/replays/last.jsonl")).find("\"score\":0,"),
              std::string::npos);
    // Nothing but the two replays is left in their folder (no temporary files).
    int files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(folder_.file("data/replays")))
        ++files;
    EXPECT_EQ(files, 2);
    ASSERT_EQ(run("--headless --no-render --replay data/replays/best.jsonl --trace again.jsonl").status, 0);
    EXPECT_EQ(afterTheFrame(lastLine(TempFolder::read(folder_.file("again.jsonl")))),
              afterTheFrame(lastLine(TempFolder::read(folder_.file("scored.jsonl")))));
}

TEST_F(VantorProgramTest, AReplayThatCannotBePlayedIsRefusedInOneLine) {
    const std::string header =
        "{\"replay\":1,\"version\":\"0.1.0\",\"seed\":7,\"pieces\":\"OO\",\"das\":167,\"arr\":33,"
        "\"score\":0,\"frames\":100,\"over\":true}\n";
    const std::pair<std::string, const char*> cases[] = {
        {"", "empty"},
        {"{\"frame\":0,\"key\":\"back\"}\n", "line 1: not a replay"},
        {"\x89PNG\r\n", "line 1: not JSON"},
        {"{\"replay\":0,\"seed\":7}\n", "a replay of format 0, which this vantor does not play"},
        {"{\"replay\":2,\"seed\":7}\n", "a replay of format 2, which this vantor does not play"},
        {"{\"replay\":1,\"version\":\"0.1.0\",\"seed\":7}\n", "line 1: the header's \"pieces\""},
        {header.substr(0, 40) + "\n", "line 1: not JSON"},
        {std::string(header).replace(header.find("OO"), 2, "OX"), "\"pieces\" holds a letter"},
        {header + "{\"frame\":0,\"dt_ns\":16666667}\n{\"frame\":5,\"touch\":\"began\"}\n", "line 3: a touch"},
        {header + "{\"frame\":101,\"key\":\"back\"}\n", "line 2: frame 101 lies after"},
        {header + std::string(9 << 20, ' '), "longer than a replay may be"},
    };
    for (const auto& [contents, message] : cases) {
        SCOPED_TRACE(message);
        folder_.write("bad.jsonl", contents);
        const Run result = run("--headless --no-render --replay bad.jsonl");
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("vantor: bad.jsonl: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // A FIFO no one writes to: refused at once rather than waited on.
    ASSERT_EQ(::mkfifo(folder_.file("fifo.jsonl").c_str(), 0600), 0);
    const Run fifo = run("--headless --no-render --replay fifo.jsonl");
    EXPECT_EQ(fifo.status, 2);
    EXPECT_NE(fifo.err.find("vantor: fifo.jsonl: not a regular file"), std::string::npos) << fifo.err;
}

// Each row: arguments that cannot run, the exit status and a piece of the one message.
struct Refusal {
    const char* name;
    std::string args;
    int status;
    const char* message;
};

TEST_F(VantorProgramTest, RunsThatCannotBeDoneSayWhyAndFail) {
    folder_.write("bad.jsonl",
                  "{\"frame\":0,\"key\":\"back\"}\n{\"frame\":1,\"key\":\"back\"}\n{\"frame\":2,\"touch\":"
                  "\"began\"}\n");
    folder_.write("late.jsonl", "{\"frame\":3,\"key\":\"back\"}\n\n{\"frame\":9,\"key\":\"back\"}\n");
    const Refusal cases[] = {
        {"a bad option", "--headless --speed 3", 2, "--speed"},
        {"a bad value", "--headless --frames many", 2, "--frames"},
        {"a malformed script line", "--headless --script bad.jsonl", 2,
         "bad.jsonl:3: a touch needs \"x\" and \"y\""},
        {"a missing script file", "--headless --script nowhere.jsonl", 2, "nowhere.jsonl"},
        {"a step past the last frame", "--headless --no-render --frames 9 --script late.jsonl", 2,
         "late.jsonl:3: frame 9 is past the run's last frame, 8 (--frames 9)"},
        {"an unwritable trace", "--headless --frames 5 --trace /proc/vantor/trace.jsonl", 1,
         "cannot write the trace"},
        {"screenshots without rendering", "--headless --no-render --screenshot end:x.png", 2, "--no-render"},
        {"a folder without the game", "--headless --resources .", 1, "does not hold the game's files"},
    };
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const Run result = run(refusal.args);
        EXPECT_EQ(result.status, refusal.status);
        EXPECT_NE(result.err.find(refusal.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
}

TEST_F(VantorProgramTest, InstalledItFindsItsFilesAndBringsItsDesktopEntry) {
    const std::string prefix = folder_.file("prefix");
    const std::string install = "'" + std::string(VANTOR_CMAKE) + "' --install '" + VANTOR_BUILD_DIR +
                                "' --prefix '" + prefix + "' >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0);
    for (const char* file :
         {"bin/vantor", "share/vantor/res/GUIGame.csb", "share/vantor/sound/ButtonClick.mp3",
          "share/applications/vantor.desktop", "share/icons/hicolor/256x256/apps/vantor.png"}) {
        EXPECT_TRUE(std::filesystem::exists(prefix + "/" + file)) << file;
    }
    const std::string entry = TempFolder::read(prefix + "/share/applications/vantor.desktop");
    EXPECT_NE(entry.find("Exec=vantor"), std::string::npos);
    EXPECT_NE(entry.find("Icon=vantor"), std::string::npos);
    // Run from the prefix, with no hint where its files are: it looks beside itself.
    const std::string command = "cd '" + folder_.path().string() +
                                "' && env -u VANTOR_RESOURCES VANTOR_LOG=none '" + prefix +
                                "/bin/vantor' --headless --no-render --frames 5 --trace t.jsonl 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(TempFolder::read(folder_.file("t.jsonl")).find("{\"final\":{\"frame\":4,"), std::string::npos);
}

// The package cpack makes of this build: its control fields, its files where an installed game
// looks for them, its AppStream metadata valid, and the game in it plays from where it unpacks.
TEST_F(VantorProgramTest, TheDebianPackageHoldsTheGameAndNamesTheLibrariesItLinks) {
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"}) {
        if (std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) != 0)
            GTEST_SKIP() << tool << " is not installed (dpkg-dev, see scripts/debian-packages.txt)";
    }
    const std::string out = folder_.file("packages");
    const std::string pack = "cd '" + std::string(VANTOR_BUILD_DIR) + "' && '" + VANTOR_CPACK +
                             "' -G DEB -B '" + out + "' >'" + folder_.file("cpack.txt") + "' 2>&1";
    ASSERT_EQ(std::system(pack.c_str()), 0) << TempFolder::read(folder_.file("cpack.txt"));
    const std::string deb = out + "/vantor_" VANTOR_VERSION_TEXT "_amd64.deb";
    ASSERT_TRUE(std::filesystem::exists(deb)) << TempFolder::read(folder_.file("cpack.txt"));

    const auto shell = [&](const std::string& command) {
        const std::string file = folder_.file("shell.txt");
        EXPECT_EQ(std::system((command + " >'" + file + "' 2>&1").c_str()), 0) << command;
        return TempFolder::read(file);
    };
    const std::string control = shell("dpkg-deb -f '" + deb + "'");
    for (const char* field : {"Package: vantor\n", "Version: " VANTOR_VERSION_TEXT "\n", "Section: games\n",
                              "Maintainer: ", "Description: falling-block puzzle game\n"})
        EXPECT_NE(control.find(field), std::string::npos) << field << "\n" << control;
    // What dpkg-shlibdeps found the program linking, each with a version.
    for (const char* library :
         {"libc6 (>= ", "libstdc++6 (>= ", "libsdl2-2.0-0 (>= ", "libsdl2-image-2.0-0 (>= ",
          "libsdl2-mixer-2.0-0 (>= ", "libsdl2-ttf-2.0-0 (>= "})
        EXPECT_NE(control.find(library), std::string::npos) << library << "\n" << control;

    const std::string contents = shell("dpkg-deb -c '" + deb + "'");
    for (const char* file :
         {"./usr/bin/vantor", "./usr/share/vantor/res/GUIGame.csb", "./usr/share/vantor/res/Room/resume.png",
          "./usr/share/applications/vantor.desktop", "./usr/share/icons/hicolor/256x256/apps/vantor.png",
          "./usr/share/metainfo/org.vantor.Vantor.metainfo.xml"})
        EXPECT_NE(contents.find(std::string(file) + "\n"), std::string::npos) << file;
    EXPECT_EQ(contents.find("./usr/lib"), std::string::npos) << "nothing but the game goes in";

    const std::string root = folder_.file("root");
    shell("dpkg-deb -x '" + deb + "' '" + root + "'");
    if (std::system("command -v appstreamcli >/dev/null") == 0) {
        shell("appstreamcli validate --no-net '" + root +
              "/usr/share/metainfo/org.vantor.Vantor.metainfo.xml'");
    }
    const std::string played =
        shell("cd '" + folder_.path().string() + "' && env -u VANTOR_RESOURCES VANTOR_LOG=none '" + root +
              "/usr/bin/vantor' --headless --no-render --script " + example("o-tower.jsonl") + " --pieces " +
              os(28) + " --trace -");
    EXPECT_EQ(lastLine(played), towerFinal(552, 0, 5, 11));
}

TEST_F(VantorProgramTest, WithoutADisplayTheWindowedGameSaysSoAndFails) {
    const std::string command = "cd '" + folder_.path().string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY '" + VANTOR_PROGRAM +
                                "' --data-dir data >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const std::string err = TempFolder::read(folder_.file("err.txt"));
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    EXPECT_TRUE(TempFolder::read(folder_.file("out.txt")).empty());
}

TEST_F(VantorProgramTest, HelpAndVersion) {
    const Run help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    const Run version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "vantor 0.1.0\n");
}

}  // namespace
