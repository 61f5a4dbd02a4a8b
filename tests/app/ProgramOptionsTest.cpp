/*
 * Checks how a command line becomes options, an exit status and printed text. Each test hands its
 * arguments to the local `parse`, which runs the real parser on them and returns all it produced
 * in one struct. No exit status means the run may go on with the options, 0 follows help or
 * version, and 2 means a refusal with a message. Some tests first make real files or folders,
 * since a missing script or resources folder is refused during parsing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramOptions.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

struct Parsed {
    std::optional<int> exit;
    ProgramOptions options;
    std::string out;
    std::string err;
};

Parsed parse(std::vector<std::string> args) {
    // The program name goes in before the pointers are taken below: the insert moves the strings,
    // which would leave earlier c_str() pointers dangling.
    args.insert(args.begin(), "vantor");
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    Parsed parsed;
    std::ostringstream out, err;
    parsed.exit = ProgramOptions::parse(static_cast<int>(argv.size()), argv.data(), parsed.options, out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

TEST(ProgramOptionsTest, ReadsAHeadlessRun) {
    TempFolder folder;
    // The script must exist, even if empty, or parsing stops with 2. The data folder is not made
    // here and is accepted all the same.
    folder.write("play.jsonl", "");
    const Parsed parsed = parse({"--headless", "--script", folder.file("play.jsonl"), "--trace", "-",
                                 "--frames", "600", "--seed", "42", "--pieces", "IOTZ", "--screenshot",
                                 "0:a.png", "--screenshot", "end:b.png", "--data-dir", folder.file("data")});
    // This tests whether a status is set, not its value, so a stop with 0 would fail here too.
    ASSERT_FALSE(parsed.exit) << parsed.err;
    const ProgramOptions& options = parsed.options;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.trace, "-");
    EXPECT_EQ(options.frames, 600);
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.pieces, "IOTZ");
    ASSERT_EQ(options.screenshots.size(), 2u);
    EXPECT_EQ(options.screenshots[0].frame, 0);
    EXPECT_EQ(options.screenshots[0].path, "a.png");
    // `end` is held as no frame number, which keeps it apart from frame 0 above.
    EXPECT_FALSE(options.screenshots[1].frame);
    EXPECT_EQ(options.screenshots[1].path, "b.png");
    EXPECT_FALSE(options.noRender);
}

TEST(ProgramOptionsTest, RelativeFoldersAreMadeAbsoluteOnce) {
    TempFolder folder;
    folder.write("game/res/x", "");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // Read back from the system, because the folder's own path may be spelled differently, for
    // example through a symbolic link.
    const std::string here = std::filesystem::current_path().string();
    const Parsed parsed = parse({"--resources", "./game/../game/", "--data-dir", "saves/../data"});
    // The working directory belongs to the whole process, so it is put back before an assertion
    // can leave the test early.
    std::filesystem::current_path(before);
    ASSERT_FALSE(parsed.exit) << parsed.err;
    EXPECT_EQ(parsed.options.resources, here + "/game");
    EXPECT_EQ(parsed.options.dataDir, here + "/data");
}

TEST(ProgramOptionsTest, LeavesUnsetValuesUnset) {
    const Parsed parsed = parse({});
    ASSERT_FALSE(parsed.exit);
    EXPECT_FALSE(parsed.options.headless);
    EXPECT_FALSE(parsed.options.frames);
    EXPECT_FALSE(parsed.options.seed);
    EXPECT_TRUE(parsed.options.dataDir.empty());
}

TEST(ProgramOptionsTest, HelpAndVersionStopWithZero) {
    const Parsed help = parse({"--help"});
    EXPECT_EQ(help.exit, 0);
    for (const char* option : {"--headless", "--script", "--trace", "--frames", "--seed", "--pieces",
                               "--screenshot", "--data-dir", "--resources", "--no-render", "--version",
                               "--replay", "--speed", "--das", "--arr", "--verbose"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const Parsed version = parse({"--version"});
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out.rfind("vantor ", 0), 0u) << version.out;
}

// Each row: the arguments and a piece of the one message they must give, with exit status 2.
struct BadArguments {
    std::vector<std::string> args;
    const char* message;
};

TEST(ProgramOptionsTest, ABadOptionOrValueStopsWithTwoAndSaysWhy) {
    // The row with `--no-render` and a screenshot also has `--headless`, because `--no-render`
    // alone is already refused, as the last row shows.
    const BadArguments cases[] = {
        {{"--fly"}, "--fly"},
        {{"--headless", "--frames", "ten"}, "--frames"},
        {{"--headless", "--frames", "0"}, "--frames"},
        {{"--headless", "--seed", "-3"}, "--seed"},
        {{"--headless", "--script", "/no/such/script.jsonl"}, "/no/such/script.jsonl"},
        {{"--resources", "/no/such/folder"}, "/no/such/folder"},
        {{"--headless", "--pieces", "IOX"}, "'X' is not a piece"},
        {{"--headless", "--screenshot", "a.png"}, "not FRAME:PATH"},
        {{"--headless", "--screenshot", "-4:a.png"}, "not FRAME:PATH"},
        {{"--headless", "--screenshot", "7:"}, "not FRAME:PATH"},
        {{"--headless", "--no-render", "--screenshot", "end:a.png"}, "--no-render"},
        {{"--speed", "2"}, "--speed works only with --replay in a window"},
        {{"--das", "1001"}, "--das"},
        {{"--arr", "-1"}, "--arr"},
        {{"--replay", "/no/such/replay.jsonl"}, "/no/such/replay.jsonl"},
        {{"--no-render"}, "--no-render works only with --headless"},
    };
    for (const BadArguments& bad : cases) {
        SCOPED_TRACE(bad.args.front());
        const Parsed parsed = parse(bad.args);
        EXPECT_EQ(parsed.exit, 2);
        EXPECT_NE(parsed.err.find(bad.message), std::string::npos) << parsed.err;
        EXPECT_NE(parsed.err.find("vantor --help"), std::string::npos) << parsed.err;
        EXPECT_TRUE(parsed.out.empty());
    }
}

}  // namespace
