/*
 * Checks how the engine finds, reads and writes files, against real files in a temporary folder.
 * The fixture puts a file named a.txt with different text into several folders, so the text that
 * comes back tells which folder won the search. Lookups go through the shared FileUtils, whose
 * root, search paths and writable path are saved before each test and put back after it. Reads
 * return nothing on failure and log a line, so many tests watch the log as well as the result.
 */
#include "Stage/io/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A resource root of its own, with the engine's file utilities put back afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything is changed; otherwise TearDown would restore the test's own
        // values.
        savedRoot = files().resourceRoot();
        savedPaths = files().searchPaths();
        savedWritable = files().writablePath();
        files().setResourceRoot(root.path().string());
        // Starts without search paths, so a test sees just the ones it adds, with the root as the
        // last resort.
        files().setSearchPaths({});
        root.write("a.txt", "root a");
        root.write("only-root.txt", "root only");
        root.write("res/a.txt", "res a");
        root.write("res/sub/c.txt", "res sub c");
        root.write("armature/a.txt", "armature a");
        root.write("armature/b.txt", "armature b");
    }
    void TearDown() override {
        files().setResourceRoot(savedRoot);
        files().setSearchPaths(savedPaths);
        files().setWritablePath(savedWritable);
    }
    static stage::FileUtils& files() { return stage::FileUtils::instance(); }
    // Turns a failed read into a visible text, so a mismatch shows whether the wrong file or none
    // was found.
    std::string contentsOf(const std::string& name) { return files().readText(name).value_or("<missing>"); }

    // Destroyed after TearDown, when the engine no longer points into it.
    TempFolder root;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    std::string savedWritable;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInTheOrderTheyWereAdded) {
    // A "/" among the paths means the resource root, not the root of the file system. With "res"
    // as path, "res/sub/c.txt" is first looked for under res/res, is not there, and is then found
    // from the root.
    const struct {
        std::vector<std::string> paths;
        const char* name;
        const char* expected;
    } cases[] = {
        {{"res", "armature"}, "a.txt", "res a"},
        {{"armature", "res"}, "a.txt", "armature a"},
        // The game's own order: the root first.
        {{"/", "res", "armature"}, "a.txt", "root a"},
        {{"/", "res", "armature"}, "b.txt", "armature b"},
        {{"res/"}, "sub/c.txt", "res sub c"},
        {{"res"}, "res/sub/c.txt", "res sub c"},
        // The root is searched last even when no path names it.
        {{}, "a.txt", "root a"},
        {{"res", "armature"}, "only-root.txt", "root only"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, since added paths pile up. They are then added one by one,
        // because the order of adding is what is tested.
        files().setSearchPaths({});
        for (const auto& path : c.paths) files().addSearchPath(path);
        EXPECT_EQ(contentsOf(c.name), c.expected) << c.name << " after " << ::testing::PrintToString(c.paths);
        EXPECT_TRUE(files().isFileExist(c.name));
    }
}

TEST_F(FileUtilsTest, AddingAPathTwiceKeepsItsFirstPlace) {
    files().addSearchPath("res");
    files().addSearchPath("armature");
    files().addSearchPath("res");
    // If the second "res" moved the path to the end, the list would be armature, res, and a.txt
    // would come from another folder.
    EXPECT_EQ(files().searchPaths(), (std::vector<std::string>{"res", "armature"}));
}

TEST_F(FileUtilsTest, FullPathIsTheFirstMatchAndAbsoluteNamesAreUsedAsTheyAre) {
    files().addSearchPath("armature");
    // armature/a.txt is found before the a.txt in the root, which exists too.
    EXPECT_EQ(files().fullPathForFilename("a.txt"), root.file("armature/a.txt"));
    EXPECT_EQ(files().fullPathForFilename(root.file("res/a.txt")), root.file("res/a.txt"));
    // An absolute name gets no search: when the file is not there, the answer is empty.
    EXPECT_EQ(files().fullPathForFilename(root.file("res/none.txt")), "");
    EXPECT_EQ(files().fullPathForFilename("res"), "") << "a folder is not a file";
    EXPECT_EQ(files().fullPathForFilename(""), "");
}

TEST_F(FileUtilsTest, MissingFileReadsAsNothingAndSaysSoOnce) {
    LogCapture log;
    // Must come after the capture, whose constructor sets the level to Debug. From Info up, debug
    // lines do not disturb the count; the capture's destructor restores the earlier level.
    stage::Log::setLevel(stage::LogLevel::Info);
    files().addSearchPath("res");
    EXPECT_FALSE(files().isFileExist("res/GUIMissing.csb"));
    EXPECT_EQ(files().fullPathForFilename("res/GUIMissing.csb"), "");
    EXPECT_FALSE(files().readText("res/GUIMissing.csb"));
    EXPECT_FALSE(files().readBytes("nothing.png"));
    // Four calls, two lines: the three that ask for the GUI file add up to one, and nothing.png
    // gives the other.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("res/GUIMissing.csb"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find("nothing.png"), std::string::npos) << log.lines()[1];
}

TEST_F(FileUtilsTest, BytesComeBackExactly) {
    // The length is given because the text holds zero bytes; without it the string would end after
    // 8 of its 17 bytes. The line breaks and the bytes above 127 would show any conversion as
    // text.
    const std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff", 17);
    root.write("res/I.png", binary);
    files().addSearchPath("res");
    const auto bytes = files().readBytes("I.png");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);
    root.write("empty.txt", "");
    // An empty file is a successful read of nothing, which differs from a failed one.
    EXPECT_EQ(files().readText("empty.txt"), std::optional<std::string>(""));
}

TEST_F(FileUtilsTest, WritablePathIsCreatedOnUse) {
    // None of these three nested folders exists yet, so all of them have to be created.
    const std::string data = root.file("home/data/vantor");
    files().setWritablePath(data);
    EXPECT_EQ(files().writablePath(), data);
    EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    const std::string path = root.file("data/store.json");
    // The write does not create missing folders, so the test does.
    fs::create_directories(root.file("data"));
    ASSERT_TRUE(stage::FileUtils::writeFileAtomically(path, "first"));
    // The second write meets an existing file and must replace it whole.
    ASSERT_TRUE(stage::FileUtils::writeFileAtomically(path, "second"));
    EXPECT_EQ(TempFolder::read(path), "second");
    for (const auto& entry : fs::directory_iterator(root.file("data")))
        EXPECT_EQ(entry.path().filename(), "store.json") << "no temporary file is left behind";
}

TEST_F(FileUtilsTest, GameFilesAreReadOnlyWhenTheyAreRegularFilesOfABoundedSize) {
    LogCapture log;
    stage::Log::setLevel(stage::LogLevel::Info);
    // Sparse: the size is refused before a byte is read.
    root.write("res/huge.png", "");
    // One byte over the limit of 67108864, which is 64 * 1024 * 1024. The file below is exactly at
    // the limit and must still be read.
    fs::resize_file(root.file("res/huge.png"), stage::FileUtils::MAX_GAME_FILE_BYTES + 1);
    root.write("res/limit.png", "");
    fs::resize_file(root.file("res/limit.png"), stage::FileUtils::MAX_GAME_FILE_BYTES);
    // Opening a FIFO for reading normally blocks until someone writes to it, and /dev/zero has no
    // end: a reader that did not check the kind first would hang here or read on without end.
    ASSERT_EQ(::mkfifo(root.file("res/fifo.png").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root.file("res/zero.png"));
    root.write("elsewhere/linked.png", "linked bytes");
    fs::create_symlink(root.file("elsewhere/linked.png"), root.file("res/linked.png"));
    files().addSearchPath("res");
    // A null line means the read succeeds silently. The 12 is the length of "linked bytes", so the
    // link was followed to its target.
    const struct {
        const char* name;
        std::optional<size_t> size;
        const char* line;
    } cases[] = {
        {"huge.png", std::nullopt, "larger than 67108864 bytes"},
        {"limit.png", stage::FileUtils::MAX_GAME_FILE_BYTES, nullptr},
        // Not a file to the search either: refused without opening, so nothing blocks.
        {"fifo.png", std::nullopt, "file not found"},
        {"zero.png", std::nullopt, "file not found"},
        // The game's own files may be links (an installed copy's are).
        {"linked.png", 12, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t linesBefore = log.lines().size();
        const auto text = files().readText(c.name);
        EXPECT_EQ(text ? std::optional<size_t>(text->size()) : std::nullopt, c.size);
        // Exactly one more line for a refusal and none for a success. It is an ASSERT because the
        // next check reads the last line, which would otherwise belong to an earlier case.
        ASSERT_EQ(log.lines().size(), linesBefore + (c.line ? 1 : 0));
        if (c.line) EXPECT_NE(log.lines().back().find(c.line), std::string::npos) << log.lines().back();
    }
    // Read directly, a FIFO and a device are refused by their kind, at once.
    for (const char* name : {"res/fifo.png", "res/zero.png"}) {
        stage::FileUtils::ReadFailure failure;
        EXPECT_FALSE(stage::FileUtils::readRegularFile(root.file(name), 100, true, failure));
        // The file is there but of the wrong kind, so a caller can tell this from a name that does
        // not exist.
        EXPECT_FALSE(failure.missing);
        EXPECT_TRUE(failure.reason == "it is a FIFO" || failure.reason == "it is a device") << failure.reason;
    }
}

TEST_F(FileUtilsTest, AtomicWriteIntoAMissingFolderFailsAndSaysWhy) {
    LogCapture log;
    stage::Log::setLevel(stage::LogLevel::Info);
    const std::string path = root.file("no/such/folder/store.json");
    EXPECT_FALSE(stage::FileUtils::writeFileAtomically(path, "x"));
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.levels()[0], stage::LogLevel::Error);
    // The data goes to store.json.tmp first, so that is the name the failure reports, and the
    // target is not touched.
    EXPECT_NE(log.lines()[0].find("store.json.tmp"), std::string::npos) << log.lines()[0];
    // A caller that reports the failure itself gets the reason and no line.
    std::string failure;
    EXPECT_FALSE(stage::FileUtils::writeFileAtomically(path, "x", &failure));
    // Still the one line from the first attempt.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_NE(failure.find("store.json.tmp"), std::string::npos) << failure;
}

}  // namespace
