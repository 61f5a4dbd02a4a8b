#include "Stage/io/KeyValueStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Stage/io/FileUtils.h"

#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override { stage::Log::setLevel(stage::LogLevel::Info); }

    // The folder has to be declared before the path, because members are initialised in this order
    // and the path is built from the folder.
    TempFolder folder;
    LogCapture log;
    // Only the name is formed here; no file exists until a test or a store writes one.
    const std::string path = folder.file("store.json");
    // The value is itself JSON text, so its quotes have to be escaped when it is stored as a
    // string inside the store's own JSON.
    const std::string settings = R"({"soundEffect":1,"music":1,"languageGame":-1,"date":"05-03-2026"})";
};

TEST_F(KeyValueStoreTest, ValuesSurviveAReloadExactly) {
    // The values cover what JSON has to escape (quotes, backslashes, control characters) and what
    // it must carry unchanged (UTF-8, also in a key). The "nul" value needs its explicit length of
    // 3, or it would end after the "a".
    const struct {
        std::string key;
        std::string value;
    } cases[] = {
        {"user_data_vantor", settings},
        {"quotes", R"(say "hi" and \ back\slash)"},
        {"utf8", "Tiếng Việt — 日本語 ✓"},
        {"lines", "first\nsecond\r\nthird\ttabbed"},
        {"empty", ""},
        {"nul", std::string("a\0b", 3)},
        {"khóa có dấu", "value"},
    };
    {
        stage::KeyValueStore store(path);
        for (const auto& c : cases) EXPECT_TRUE(store.setString(c.key, c.value)) << c.key;
    }
    // A second store has nothing but the file to go by, so these checks cannot be met from the
    // first store's memory.
    stage::KeyValueStore reloaded(path);
    for (const auto& c : cases) {
        EXPECT_TRUE(reloaded.hasKey(c.key)) << c.key;
        EXPECT_EQ(reloaded.getString(c.key), c.value) << c.key;
    }
    EXPECT_FALSE(reloaded.hasKey("absent"));
    // The fallback is for absent keys. The "empty" case above shows that a stored empty string
    // still counts as present.
    EXPECT_EQ(reloaded.getString("absent", "fallback"), "fallback");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, NoFileMeansAnEmptyStoreWithoutComplaint) {
    stage::KeyValueStore store(path);
    EXPECT_FALSE(store.hasKey("user_data_vantor"));
    EXPECT_FALSE(fs::exists(path)) << "nothing is written until a value is set";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, SaveInterruptedBeforeTheRenameKeepsTheOldValue) {
    {
        stage::KeyValueStore store(path);
        ASSERT_TRUE(store.setString("user_data_vantor", settings));
    }
    // What a crash between writing the temporary file and renaming it leaves behind.
    const char* leftovers[] = {R"({"user_data_vantor":"{\"soundEff)", "", "\x00\xff garbage"};
    for (const char* leftover : leftovers) {
        folder.write("store.json.tmp", leftover);
        stage::KeyValueStore reloaded(path);
        EXPECT_EQ(reloaded.getString("user_data_vantor"), settings);
        EXPECT_TRUE(log.lines().empty()) << "the good store is not treated as broken";
        EXPECT_FALSE(fs::exists(path + ".corrupt"));

        // The next save goes through beside it, on a name of its own: a file this run did not
        // make is neither opened nor removed.
        ASSERT_TRUE(reloaded.setString("other", "x"));
        EXPECT_EQ(TempFolder::read(path + ".tmp"), leftover);
        EXPECT_EQ(stage::KeyValueStore(path).getString("user_data_vantor"), settings);
    }
}

TEST_F(KeyValueStoreTest, BrokenStoreIsMovedAsideLoggedAndTheStoreStartsEmpty) {
    const char* broken[] = {
        R"({"user_data_vantor": "{\"music\":1)",  // cut off mid-write
        "",                                       // an empty file
        "not json at all",
        R"(["a", "b"])",                          // not an object
        R"({"user_data_vantor": {"music": 1}})",  // a value that is not a string
        R"({"a": "b"} trailing)",
    };
    for (const char* contents : broken) {
        // Each case gets its own folder and log, so the name ending in .corrupt is free again and
        // exactly one line is expected.
        TempFolder fresh;
        const std::string storePath = fresh.file("store.json");
        fresh.write("store.json", contents);
        LogCapture caseLog;
        stage::KeyValueStore store(storePath);
        EXPECT_FALSE(store.hasKey("user_data_vantor")) << contents;
        // The last case starts with a complete object and fails on the text after it. Its key "a"
        // must not be taken over from the part that parsed.
        EXPECT_FALSE(store.hasKey("a")) << contents;
        EXPECT_FALSE(fs::exists(storePath)) << contents;
        // The contents are moved and not rewritten, so that whatever is left in them can still be
        // recovered by hand.
        EXPECT_EQ(TempFolder::read(storePath + ".corrupt"), contents) << "kept as it was";
        ASSERT_EQ(caseLog.lines().size(), 1u) << contents;
        EXPECT_EQ(caseLog.levels()[0], stage::LogLevel::Error);
        EXPECT_NE(caseLog.lines()[0].find("store.json.corrupt"), std::string::npos) << caseLog.lines()[0];

        ASSERT_TRUE(store.setString("user_data_vantor", settings)) << "the store works on after it";
        EXPECT_EQ(stage::KeyValueStore(storePath).getString("user_data_vantor"), settings);
    }
}

// Building a store is enough to move a broken file aside, which frees store.json for the next one.
// The first copy gets the plain .corrupt name and later ones count up from .1.
TEST_F(KeyValueStoreTest, AnEarlierBrokenStoreKeptAsideIsNotOverwritten) {
    folder.write("store.json", "first broken");
    { stage::KeyValueStore store(path); }
    folder.write("store.json", "second broken");
    { stage::KeyValueStore store(path); }
    folder.write("store.json", "third broken");
    { stage::KeyValueStore store(path); }
    EXPECT_EQ(TempFolder::read(path + ".corrupt"), "first broken");
    EXPECT_EQ(TempFolder::read(path + ".corrupt.1"), "second broken");
    EXPECT_EQ(TempFolder::read(path + ".corrupt.2"), "third broken");
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(KeyValueStoreTest, FailedSaveReportsFalseAndKeepsTheValueInMemory) {
    // A plain file where the store's folder should be: no one, not even root, can write below it.
    folder.write("blocked", "a file");
    stage::KeyValueStore store(folder.file("blocked/sub/store.json"));
    EXPECT_FALSE(store.setString("user_data_vantor", settings));
    // The value is kept although the save failed, so a caller that gets false can still read back
    // what it set.
    EXPECT_EQ(store.getString("user_data_vantor"), settings);
    // The single line comes from the failed save; opening a store below a plain file counts as
    // having no store yet and adds none.
    ASSERT_EQ(log.lines().size(), 1u);
    // The line names the folder that could not be made, not a temporary file inside it.
    EXPECT_NE(log.lines()[0].find("cannot create the data folder " + folder.file("blocked/sub")), std::string::npos)
        << log.lines()[0];
    EXPECT_EQ(log.lines()[0].find(".tmp"), std::string::npos) << log.lines()[0];
}

TEST_F(KeyValueStoreTest, ARunOfFailedSavesSaysSoOnceAndAgainAfterOneSucceeds) {
    folder.write("blocked", "a file");
    stage::KeyValueStore store(folder.file("blocked/store.json"));
    // Each of the three calls tries to save and returns false, but only the first failure of the
    // run is logged.
    for (const char* value : {"1", "2", "3"}) EXPECT_FALSE(store.setString("k", value));
    EXPECT_EQ(log.lines().size(), 1u) << "every change saves: one line for the whole run of failures";
    // With the plain file gone, the next save can create a folder of the same name and put the
    // store in it.
    fs::remove(folder.file("blocked"));
    EXPECT_TRUE(store.setString("k", "saved"));
    // The file holds the value of the successful set alone; the failed values 1, 2 and 3 were each
    // replaced in memory.
    EXPECT_EQ(TempFolder::read(folder.file("blocked/store.json")), "{\"k\":\"saved\"}");
    // Here "blocked" is a folder with the store inside, so it takes remove_all before a plain file
    // can have the name again.
    fs::remove_all(folder.file("blocked"));
    folder.write("blocked", "a file again");
    EXPECT_FALSE(store.setString("k", "kept"));
    EXPECT_EQ(log.lines().size(), 2u) << "a new failure after a save that worked is said again";
    EXPECT_EQ(store.getString("k"), "kept");
}

TEST_F(KeyValueStoreTest, DeeplyNestedStoreIsMovedAsideInsteadOfCrashing) {
    // 200,000 '[' overflowed the stack of a recursive parse: the game died at every start.
    const std::string nested = R"({"user_data_vantor": )" + std::string(200000, '[');
    folder.write("store.json", nested);
    stage::KeyValueStore store(path);
    EXPECT_FALSE(store.hasKey("user_data_vantor"));
    EXPECT_EQ(TempFolder::read(path + ".corrupt"), nested);
    ASSERT_EQ(log.lines().size(), 1u);
    // The reason in the line shows that the depth limit refused the text, so it was not just
    // reported as unclosed.
    EXPECT_NE(log.lines()[0].find("nested deeper than"), std::string::npos) << log.lines()[0];
    EXPECT_TRUE(store.setString("user_data_vantor", settings));
}

TEST_F(KeyValueStoreTest, AStoreThatCannotBeReadIsLeftInPlaceAndNeverOverwritten) {
    // Tests run as root here, and root reads files without read permission. So most unreadable
    // stores are made in ways that fail for root too; the permission case runs only for others.
    // Each one must be refused at once: a FIFO read would block the start for ever, and a link to
    // an endless device would be read until memory runs out.
    const struct {
        const char* name;
        /// Makes the fault at `store` in `fresh`; a reason when this system cannot.
        std::function<std::string(TempFolder& fresh, const std::string& store)> make;
        const char* reason;
    } cases[] = {
        {"a folder",
         [](TempFolder&, const std::string& store) {
             fs::create_directory(store);
             return std::string();
         },
         "it is a folder"},
        {"a link to a folder",
         [](TempFolder& fresh, const std::string& store) {
             fs::create_directory(fresh.file("elsewhere"));
             fs::create_directory_symlink(fresh.file("elsewhere"), store);
             return std::string();
         },
         "it is a symbolic link"},
        {"a link to a good store outside the folder",
         [](TempFolder& fresh, const std::string& store) {
             fresh.write("outside.json", R"({"user_data_vantor":"x"})");
             fs::create_symlink(fresh.file("outside.json"), store);
             return std::string();
         },
         "it is a symbolic link"},
        {"a link to an endless device",
         [](TempFolder&, const std::string& store) {
             fs::create_symlink("/dev/zero", store);
             return std::string();
         },
         "it is a symbolic link"},
        {"a FIFO",
         [](TempFolder&, const std::string& store) {
             return ::mkfifo(store.c_str(), 0600) == 0 ? std::string() : std::string("no FIFOs here");
         },
         "it is a FIFO"},
        {"a device",
         [](TempFolder&, const std::string& store) {
             // The null device's numbers: 1, 3. Making one needs root.
             return ::mknod(store.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0
                        ? std::string()
                        : std::string("making a device needs root");
         },
         "it is a device"},
        {"a file one byte over the limit",
         [](TempFolder&, const std::string& store) {
             std::ofstream(store) << "{\"k\":\"" << std::string(stage::KeyValueStore::MAX_FILE_BYTES, 'x') << "\"}";
             return std::string();
         },
         "larger than 1048576 bytes"},
        {"a file without read permission",
         [this](TempFolder& fresh, const std::string& store) {
             if (::geteuid() == 0) return std::string("root reads it anyway");
             fresh.write("store.json", settings);
             fs::permissions(store, fs::perms::none);
             return std::string();
         },
         "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder fresh;
        const std::string storePath = fresh.file("store.json");
        if (const std::string skip = c.make(fresh, storePath); !skip.empty()) {
            std::cout << "skipped \"" << c.name << "\": " << skip << std::endl;
            continue;
        }
        const auto before = fs::symlink_status(storePath).type();
        const auto outside = fs::exists(fresh.file("outside.json")) ? TempFolder::read(fresh.file("outside.json")) : "";
        LogCapture caseLog;
        stage::KeyValueStore store(storePath);
        EXPECT_TRUE(store.leavesFileUntouched());
        ASSERT_EQ(caseLog.lines().size(), 1u);
        EXPECT_EQ(caseLog.levels()[0], stage::LogLevel::Error);
        EXPECT_NE(caseLog.lines()[0].find(storePath + " exists but cannot be read"), std::string::npos)
            << caseLog.lines()[0];
        EXPECT_NE(caseLog.lines()[0].find(c.reason), std::string::npos) << caseLog.lines()[0];
        EXPECT_NE(caseLog.lines()[0].find("defaults in memory"), std::string::npos) << caseLog.lines()[0];

        EXPECT_FALSE(store.setString("user_data_vantor", "new")) << "nothing is written this run";
        EXPECT_EQ(store.getString("user_data_vantor"), "new") << "the value lives on in memory";
        EXPECT_EQ(fs::symlink_status(storePath).type(), before) << "left as it was";
        if (!outside.empty()) EXPECT_EQ(TempFolder::read(fresh.file("outside.json")), outside);
        // Nothing else appeared: no temporary file, nothing moved aside as corrupt.
        for (const auto& entry : fs::directory_iterator(fresh.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "store.json" || name == "elsewhere" || name == "outside.json") << name;
        }
    }
}

TEST_F(KeyValueStoreTest, SavesNeverOpenAPlantedFileAndKeepTheStorePrivate) {
    // A link where the old versions wrote their temporary file, to a file outside the folder.
    folder.write("outside.txt", "someone else's file");
    fs::create_symlink(folder.file("outside.txt"), path + ".tmp");
    stage::KeyValueStore store(path);
    for (const char* value : {"1", "2", "3"}) ASSERT_TRUE(store.setString("k", value));
    EXPECT_EQ(TempFolder::read(folder.file("outside.txt")), "someone else's file");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path + ".tmp")));
    EXPECT_EQ(TempFolder::read(path), R"({"k":"3"})");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"outside.txt", "store.json", "store.json.tmp"}))
        << "no temporary file is left behind";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, TwoStoresOnOneFileKeepWhatTheOtherSaved) {
    const struct {
        const char* name;
        bool withRule;
        const char* firstBest;
        const char* secondBest;
        const char* kept;
    } cases[] = {
        // The later write wins a key both set...
        {"the latest write", false, "500", "100", "100"},
        // ...unless a rule says otherwise: the higher score here, whichever came last.
        {"the higher, saved first", true, "500", "100", "500"},
        {"the higher, saved last", true, "100", "500", "500"},
    };
    const auto higher = [](const std::string& onDisk, const std::string& ours) {
        return std::stoll(onDisk) > std::stoll(ours) ? onDisk : ours;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder fresh;
        const std::string storePath = fresh.file("store.json");
        { ASSERT_TRUE(stage::KeyValueStore(storePath).setString("settings", "old")); }
        // Both loaded before either saves, as two windows started together are.
        stage::KeyValueStore first(storePath);
        stage::KeyValueStore second(storePath);
        if (c.withRule) {
            first.setMergeRule("best", higher);
            second.setMergeRule("best", higher);
        }
        ASSERT_TRUE(first.setString("best", c.firstBest));
        ASSERT_TRUE(second.setString("settings", "changed by the second"));
        ASSERT_TRUE(second.setString("best", c.secondBest));
        ASSERT_TRUE(first.setString("first only", "x"));
        stage::KeyValueStore reloaded(storePath);
        EXPECT_EQ(reloaded.getString("best"), c.kept);
        EXPECT_EQ(reloaded.getString("settings"), "changed by the second") << "the first did not set it again";
        EXPECT_EQ(reloaded.getString("first only"), "x");
        // Each store holds what it saved last, merged: the second sees the best it kept.
        EXPECT_EQ(second.getString("best"), c.withRule ? "500" : "100");
    }
}

TEST_F(KeyValueStoreTest, TwoProcessesSavingAtOnceLoseNothingAndNeverLeaveABrokenFile) {
    // Two real processes, each saving its own keys as fast as it can on one file, while this one
    // reads the file over and over: every read finds a whole store, and at the end every key of
    // both is there.
    constexpr int kSaves = 150;
    { ASSERT_TRUE(stage::KeyValueStore(path).setString("start", "1")); }
    std::vector<pid_t> children;
    for (const char* who : {"a", "b"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            stage::KeyValueStore store(path);
            bool ok = true;
            for (int i = 0; i < kSaves; ++i) ok = store.setString(std::string(who) + std::to_string(i), "v") && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    int broken = 0;
    int reads = 0;
    for (int running = 2; running > 0;) {
        stage::FileUtils::ReadFailure failure;
        const auto text = stage::FileUtils::readRegularFile(path, stage::KeyValueStore::MAX_FILE_BYTES, false, failure);
        ++reads;
        if (!text || text->empty() || text->front() != '{' || text->back() != '}') ++broken;
        running = 0;
        for (const pid_t pid : children) running += ::waitpid(pid, nullptr, WNOHANG) == 0 ? 1 : 0;
        if (running == 0) break;
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
    stage::KeyValueStore reloaded(path);
    int kept = 0;
    for (const char* who : {"a", "b"}) {
        for (int i = 0; i < kSaves; ++i) kept += reloaded.hasKey(std::string(who) + std::to_string(i)) ? 1 : 0;
    }
    EXPECT_EQ(kept, 2 * kSaves);
    EXPECT_TRUE(reloaded.hasKey("start"));
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename(), "store.json") << "no temporary file is left behind";
}

TEST_F(KeyValueStoreTest, AFolderLockedByAnotherProgramCostsTheSaveNotAFrozenGame) {
    ASSERT_TRUE(stage::KeyValueStore(path).setString("k", "old"));
    const int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    stage::KeyValueStore store(path);
    LogCapture caseLog;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.setString("k", "new"));
    const auto waited = std::chrono::steady_clock::now() - started;
    ::close(fd);
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_EQ(store.getString("k"), "new");
    EXPECT_EQ(TempFolder::read(path), R"({"k":"old"})");
    ASSERT_EQ(caseLog.lines().size(), 1u);
    EXPECT_NE(caseLog.lines()[0].find("locked"), std::string::npos) << caseLog.lines()[0];
    EXPECT_TRUE(store.setString("k", "newer")) << "once the lock is let go, saves go through";
    EXPECT_EQ(TempFolder::read(path), R"({"k":"newer"})");
}

TEST_F(KeyValueStoreTest, NoSaveWritesAFileTheNextStartWouldRefuse) {
    ASSERT_TRUE(stage::KeyValueStore(path).setString("k", "old"));
    stage::KeyValueStore store(path);
    EXPECT_FALSE(store.setString("big", std::string(stage::KeyValueStore::MAX_FILE_BYTES, 'x')));
    EXPECT_EQ(TempFolder::read(path), R"({"k":"old"})");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("would be larger than"), std::string::npos) << log.lines()[0];
}

TEST_F(KeyValueStoreTest, AStoreWithoutAPathKeepsItsValuesInMemoryQuietly) {
    stage::KeyValueStore store("");
    EXPECT_FALSE(store.setString("k", "v"));
    EXPECT_EQ(store.getString("k"), "v");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
