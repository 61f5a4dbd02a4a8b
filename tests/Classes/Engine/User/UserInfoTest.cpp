/*
 * Takes the settings record through load, change, save and reload against real store files in
 * temporary folders. The fixture imitates a restart by building a new store on the same path, so
 * what it loads has come from the file. Tests of odd records store a text, load it and compare the
 * fields as one value. The error log and the keys ending in .corrupt tell a record read in part
 * from one given up whole.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/User/UserInfo.h"
#include "Stage/io/KeyValueStore.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

// Spelled out rather than taken from UserInfo: a changed key then fails a test, as it would leave
// records already stored under this one unread.
const char* const kKey = "user_data_vantor";

/// What a record holds, field by field, for comparing in one line.
struct Fields {
    // fieldsOf and the expected rows fill these by position: music, sound, language, vibrate,
    // date, rate. The JSON text puts vibrate before language, so a row can't be copied from it in
    // order.
    int music, sound, language, vibrate;
    std::string date;
    int rate;
    bool operator==(const Fields&) const = default;
};

Fields fieldsOf(const UserInfo& user) {
    return {user.enableMusic,   user.enableSound, user.languageGame,
            user.enableVibrate, user.localDate,   user.rateApp};
}

void PrintTo(const Fields& f, std::ostream* out) {
    *out << "{music " << f.music << ", sound " << f.sound << ", language " << f.language << ", vibrate "
         << f.vibrate << ", date \"" << f.date << "\", rate " << f.rate << "}";
}

const Fields kDefaults{1, 1, -1, 1, "", 0};

/// A data folder whose store file outlives the store objects, so that a second store on the same
/// file is what the next run of the app sees.
class UserInfoTest : public ::testing::Test {
protected:
    /// The record as the app loads it at start-up, from a store freshly read from the folder.
    std::unique_ptr<UserInfo> launch() {
        // Replacing store_ destroys the store of the previous launch, and a user made there was
        // given a plain pointer to it. Don't use that user after the next launch.
        store_ = std::make_unique<stage::KeyValueStore>(path);
        auto user = UserInfo::create(store_.get());
        user->setLocalData();
        return user;
    }
    /// Writes `record` as the stored value, as an earlier run (or someone else) left it.
    void storeRecord(const std::string& record) { stage::KeyValueStore(path).setString(kKey, record); }

    TempFolder folder;
    // Initialised from folder, so it has to be declared after it. Members are destroyed in reverse
    // order, so store_ is gone before the folder.
    const std::string path = folder.file("store.json");
    std::unique_ptr<stage::KeyValueStore> store_;
};

TEST_F(UserInfoTest, FirstRunHasTheDefaultsAndWritesNothingUntilSaved) {
    auto user = launch();
    EXPECT_EQ(fieldsOf(*user), kDefaults);
    EXPECT_FALSE(store_->hasKey(kKey));
    EXPECT_TRUE(user->avaiableRateApp());

    // Start-up fills in the language and saves: the first stored record already carries it.
    user->languageGame = 1;
    ASSERT_TRUE(user->saveUserData());
    EXPECT_EQ(
        stage::KeyValueStore(path).getString(kKey),
        R"({"enableMusic":1,"enableSound":1,"enableVibrate":1,"languageGame":1,"rateApp":0,"localDate":""})");
    EXPECT_EQ(UserInfo::storageKey(), kKey);
}

TEST_F(UserInfoTest, TogglesSurviveARestartInTheSameDataFolder) {
    {
        auto user = launch();
        user->languageGame = 0;
        user->enableSound = -1;
        user->enableMusic = -1;
        user->enableVibrate = 0;
        user->rateApp = 1;
        // The block makes no other save, so this call has to write the switches along with the
        // date.
        ASSERT_TRUE(user->saveLocalDate());
    }
    auto user = launch();
    EXPECT_EQ(user->enableSound, -1);
    EXPECT_EQ(user->enableMusic, -1);
    EXPECT_EQ(user->enableVibrate, 0);
    EXPECT_EQ(user->languageGame, 0);
    EXPECT_EQ(user->rateApp, 1);
    EXPECT_FALSE(user->avaiableRateApp());
    // The date depends on the day of the run, so only its shape is checked: 2 + 1 + 2 + 1 + 4
    // characters. A shorter text stops the test here, before the two indexed reads.
    ASSERT_EQ(user->localDate.size(), 10u) << "a date as dd-mm-yyyy";
    EXPECT_EQ(user->localDate[2], '-');
    EXPECT_EQ(user->localDate[5], '-');
}

TEST_F(UserInfoTest, StoredTextsLoadWhatTheyCanAndKeepTheRest) {
    // A member that can't be used keeps its default and costs one error line; absent and unknown
    // ones cost none. With wrong types, "0", 1.5, 5 and true are refused, which makes 4, while
    // enableSound still loads as -1. 4294967296 is 2^32 and refused; -2147483648 is the lowest
    // 32-bit value and loads.
    const struct {
        const char* what;
        std::string stored;
        Fields expected;
        int errorLines;
    } cases[] = {
        {"empty value", "", kDefaults, 0},
        {"music only", R"({"enableMusic":0})", {0, 1, -1, 1, "", 0}, 0},
        {"older record without a key",
         R"({"enableMusic":1,"enableSound":-1,"languageGame":0})",
         {1, -1, 0, 1, "", 0},
         0},
        {"unknown members",
         R"({"volume":3,"enableVibrate":0,"nested":{"a":[1,2]}})",
         {1, 1, -1, 0, "", 0},
         0},
        {"whitespace and any order",
         " {\n \"localDate\" : \"01-02-2027\", \"rateApp\":1 }\n",
         {1, 1, -1, 1, "01-02-2027", 1},
         0},
        {"wrong types",
         R"({"enableMusic":"0","enableSound":-1,"languageGame":1.5,"localDate":5,"rateApp":true})",
         {1, -1, -1, 1, "", 0},
         4},
        {"outside 32 bits",
         R"({"enableMusic":4294967296,"enableSound":-2147483648})",
         {1, -2147483648, -1, 1, "", 0},
         1},
        {"null member", R"({"enableMusic":null,"languageGame":1})", {1, 1, 1, 1, "", 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeRecord(c.stored);
        LogCapture captured(stage::LogLevel::Error);
        auto user = launch();
        EXPECT_EQ(fieldsOf(*user), c.expected);
        EXPECT_EQ(static_cast<int>(captured.lines().size()), c.errorLines);
        EXPECT_FALSE(store_->hasKey(std::string(kKey) + ".corrupt")) << "a readable record is not set aside";
    }
}

TEST_F(UserInfoTest, AnUnreadableRecordLoadsTheDefaultsAndIsKeptAside) {
    const struct {
        const char* what;
        std::string stored;
    } cases[] = {
        {"not JSON", "music=on"},
        {"cut short", R"({"enableMusic":0,"enableSound")"},
        {"trailing text", R"({"enableMusic":0} and more)"},
        {"an array", "[1,2,3]"},
        {"a string", R"("enableMusic")"},
        // Deep nesting must not run the parser out of stack (as deep as a record may be long).
        {"deeply nested", std::string(2000, '[') + std::string(2000, ']')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty store: in a shared one the second text would be set aside as
        // .corrupt.1, and the check on .corrupt would meet the first case's text.
        TempFolder own;
        const std::string file = own.file("store.json");
        stage::KeyValueStore(file).setString(kKey, c.stored);

        LogCapture captured(stage::LogLevel::Error);
        stage::KeyValueStore store(file);
        auto user = UserInfo::create(&store);
        user->setLocalData();
        EXPECT_EQ(fieldsOf(*user), kDefaults);
        EXPECT_EQ(captured.countAt(stage::LogLevel::Error), 1);
        EXPECT_EQ(store.getString(std::string(kKey) + ".corrupt"), c.stored);

        // The next save replaces the record; the text set aside stays.
        ASSERT_TRUE(user->saveUserData());
        stage::KeyValueStore reread(file);
        EXPECT_EQ(reread.getString(kKey).front(), '{');
        EXPECT_EQ(reread.getString(std::string(kKey) + ".corrupt"), c.stored);
    }
}

TEST_F(UserInfoTest, AnOversizedRecordLoadsTheDefaultsAndIsReplacedNotCopied) {
    // A copy set aside would double the store towards the size its reader refuses.
    const std::string huge = R"({"enableMusic":0,"localDate":")" + std::string(UserInfo::MAX_RECORD_BYTES, '1') + "\"}";
    // The text is well-formed JSON, so only its length can rule it out: the digits alone reach
    // MAX_RECORD_BYTES. Had it been read, music would be 0, not the default 1.
    storeRecord(huge);
    LogCapture captured(stage::LogLevel::Error);
    auto user = launch();
    EXPECT_EQ(fieldsOf(*user), kDefaults);
    EXPECT_EQ(captured.countContaining("more than a record can be"), 1);
    EXPECT_FALSE(store_->hasKey(std::string(kKey) + ".corrupt"));
    ASSERT_TRUE(user->saveUserData());
    EXPECT_EQ(stage::KeyValueStore(path).getString(kKey), user->toJson());
}

TEST_F(UserInfoTest, ASecondUnreadableRecordDoesNotOverwriteTheFirstOneSetAside) {
    storeRecord("first broken");
    launch();
    // The user returned by the launch is already gone, but store_ still holds the first text set
    // aside, so the second has to find a free key.
    store_->setString(kKey, "second broken");
    auto user = UserInfo::create(store_.get());
    user->setLocalData();
    EXPECT_EQ(store_->getString(std::string(kKey) + ".corrupt"), "first broken");
    EXPECT_EQ(store_->getString(std::string(kKey) + ".corrupt.1"), "second broken");
}

TEST_F(UserInfoTest, TheWrittenRecordHasItsMembersInAFixedOrder) {
    // Members are stored in the exact reverse of the written order, and the date carries an
    // escaped quote and backslash, so toJson has to produce both the order and the escapes itself.
    storeRecord(R"({"localDate":"say \"hi\"\\","rateApp":1,"languageGame":0,"enableVibrate":0,)"
                R"("enableSound":-1,"enableMusic":-1})");
    LogCapture log(stage::LogLevel::Info);
    auto user = launch();
    EXPECT_EQ(user->localDate, "say \"hi\"\\");
    EXPECT_EQ(user->toJson(), R"({"enableMusic":-1,"enableSound":-1,"enableVibrate":0,"languageGame":0,)"
                              R"("rateApp":1,"localDate":"say \"hi\"\\"})");
    EXPECT_EQ(log.countContaining(R"({"enableMusic":-1,)"), 1) << "toJson logs the record it makes";
}

}  // namespace
