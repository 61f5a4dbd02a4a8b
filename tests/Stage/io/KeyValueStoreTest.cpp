/*
 * Checks a string store that keeps its values in one JSON file, loads it on construction and saves
 * on every set. Most tests write a file or a leftover by hand, build a store on it, and then look
 * at three things: what the store answers, what lies on disk and how many lines were logged. The
 * disk outcomes differ by cause. A missing file is a quiet empty start, broken contents are moved
 * aside, and a file that cannot be read stays where it is while values live in memory only.
 */
#include "Stage/io/KeyValueStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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
        // The leftover lies beside the complete store.json, and loading must take its values from
        // the latter only.
        stage::KeyValueStore reloaded(path);
        EXPECT_EQ(reloaded.getString("user_data_vantor"), settings);
        EXPECT_TRUE(log.lines().empty()) << "the good store is not treated as broken";
        EXPECT_FALSE(fs::exists(path + ".corrupt"));

        // The next save goes through and takes the leftover's place.
        ASSERT_TRUE(reloaded.setString("other", "x"));
        // The temporary name is reused by the save and then renamed away, so a leftover neither
        // blocks saving nor stays behind.
        EXPECT_FALSE(fs::exists(path + ".tmp"));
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
    // Tests run as root here, and root reads files without read permission. So the unreadable
    // store is made in ways that fail for root too: a folder in place of the file, and a link to a
    // folder (which a careless save would replace with a file). The permission case itself runs
    // only for other users.
    enum class Kind { Folder, LinkToFolder, NoPermission };
    for (Kind kind : {Kind::Folder, Kind::LinkToFolder, Kind::NoPermission}) {
        // With an effective user id of 0 the permission bits would not stop the read, and the
        // store would load normally.
        if (kind == Kind::NoPermission && ::geteuid() == 0) continue;
        TempFolder fresh;
        const std::string storePath = fresh.file("store.json");
        switch (kind) {
            case Kind::Folder:
                fs::create_directory(storePath);
                break;
            case Kind::LinkToFolder:
                fs::create_directory(fresh.file("elsewhere"));
                fs::create_directory_symlink(fresh.file("elsewhere"), storePath);
                break;
            case Kind::NoPermission:
                fresh.write("store.json", settings);
                // Removing the permissions comes after the write, because the file could not be
                // opened for writing afterwards.
                fs::permissions(storePath, fs::perms::none);
                break;
        }
        SCOPED_TRACE(static_cast<int>(kind));
        LogCapture caseLog;
        stage::KeyValueStore store(storePath);
        // The store has to decide this while loading. Once set, it turns later saves into
        // memory-only changes.
        EXPECT_TRUE(store.leavesFileUntouched());
        ASSERT_EQ(caseLog.lines().size(), 1u);
        EXPECT_EQ(caseLog.levels()[0], stage::LogLevel::Error);
        EXPECT_NE(caseLog.lines()[0].find(storePath + " exists but cannot be read"), std::string::npos)
            << caseLog.lines()[0];
        EXPECT_NE(caseLog.lines()[0].find("defaults in memory"), std::string::npos) << caseLog.lines()[0];

        EXPECT_FALSE(store.setString("user_data_vantor", "new")) << "nothing is written this run";
        EXPECT_EQ(store.getString("user_data_vantor"), "new") << "the value lives on in memory";
        // Moving the file aside would be wrong here: its contents were never seen and may be
        // perfectly good.
        EXPECT_FALSE(fs::exists(storePath + ".corrupt")) << "an unreadable file is not corrupt";
        EXPECT_FALSE(fs::exists(storePath + ".tmp"));
        switch (kind) {
            case Kind::Folder:
                // The status is taken without following links, so a link to a folder would not
                // pass as the folder itself.
                EXPECT_TRUE(fs::is_directory(fs::symlink_status(storePath)));
                break;
            case Kind::LinkToFolder:
                // Following the link would report the folder behind it, and a link replaced by a
                // real folder could not be told apart.
                EXPECT_TRUE(fs::is_symlink(fs::symlink_status(storePath)));
                break;
            case Kind::NoPermission:
                // Read permission for the owner is given back first, since the test itself could
                // not read the contents without it.
                fs::permissions(storePath, fs::perms::owner_read);
                EXPECT_EQ(TempFolder::read(storePath), settings);
                break;
        }
    }
}

}  // namespace
