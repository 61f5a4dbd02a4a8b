/*
 * Feeds table texts to the static LocalizedString, as strings through loadText and as files
 * through loadFile, and compares the entries and lookups that result. The table is shared by the
 * whole process and keeps the first definition of a key, so the fixture empties it around each
 * test and entryOf empties it before each text. A lookup that finds nothing returns the key
 * itself, which is why several checks compare a result with its own key. The file tests also count
 * captured warnings, and the lookup tests at the end read the real tables under res.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Engine/Localization/LocalizedString.h"
#include "Engine/User/UserInfo.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/io/TempFolder.h"

namespace {

/// Every test starts from an empty table and leaves one behind.
class LocalizedStringTest : public ::testing::Test {
protected:
    // Entries left by an earlier test would win over this test's own, because a key that is
    // already defined is not replaced.
    void SetUp() override { LocalizedString::unload(); }
    void TearDown() override {
        LocalizedString::unload();
        // The language test creates this global; dropping it keeps its language out of the next
        // test.
        g_userInfo.reset();
    }

    /// The one entry a table text yields, or nothing.
    static std::optional<std::pair<std::string, std::string>> entryOf(const std::string& text) {
        // Without this, the EN_A of one row would hide the EN_A of the next.
        LocalizedString::unload();
        LocalizedString::loadText(text);
        const auto& entries = LocalizedString::entries();
        // Not fatal, so a surplus entry is reported and the first one is still returned for the
        // comparison.
        EXPECT_LE(entries.size(), 1u) << text;
        if (entries.empty()) return std::nullopt;
        return *entries.begin();
    }
};

TEST_F(LocalizedStringTest, EachLineFormYieldsItsKeyAndValue) {
    using Entry = std::pair<std::string, std::string>;
    // In an unquoted line the key ends one character before the "=", whatever stands there:
    // "TITLE=Hi" gives "TITL", while "TITLE = Hi;;" loses only its space. Semicolons go only from
    // the very end, so in "K = V;\r\n" the CR shields the ";" and both stay in the value. A quoted
    // value ends at its last quote, which drops a CR or a tail. In a\\nb the second backslash and
    // the n become the line feed and the first backslash stays.
    const struct {
        const char* what;
        std::string line;
        std::optional<Entry> entry;
    } cases[] = {
        {"canonical", R"("EN_BTN_OK" = "OK";)", Entry{"EN_BTN_OK", "OK"}},
        {"canonical, final line feed", "\"EN_A\" = \"Hi\";\n", Entry{"EN_A", "Hi"}},
        {"UTF-8 passes through", R"("VI_BTN_EXIT" = "Đóng lại";)", Entry{"VI_BTN_EXIT", "Đóng lại"}},
        {"spaces and tabs around everything", "  \t\"EN_A\"\t =  \t\"Hi there\" \t ;  ",
         Entry{"EN_A", "Hi there"}},
        {"backslash-n is a line break", R"("EN_A" = "one\ntwo";)", Entry{"EN_A", "one\ntwo"}},
        {"backslash-n is not scanned again", R"("EN_A" = "a\\nb";)", Entry{"EN_A", "a\\\nb"}},
        {"inner quotes stay up to the last one", R"("EN_A" = "say "hi" now"; tail)",
         Entry{"EN_A", "say \"hi\" now"}},
        {"unquoted drops the character before =", "TITLE=Hi", Entry{"TITL", "Hi"}},
        {"unquoted with a space", "TITLE = Hi;;", Entry{"TITLE", "Hi"}},
        {"= first: the whole line is the key", "=x", Entry{"=x", "x"}},
        {"empty value", R"("EN_A" = "";)", Entry{"EN_A", ""}},
        {"CRLF, canonical", "\"EN_A\" = \"V\";\r\n", Entry{"EN_A", "V"}},
        {"CRLF, unquoted keeps ; and CR", "K = V;\r\n", Entry{"K", "V;\r"}},
        {"comment line", "// English texts", std::nullopt},
        {"comment after a text", R"("EN_A" = "OK"; // the button)", std::nullopt},
        {"a web address reads as a comment", R"("EN_URL" = "https://example.org";)", std::nullopt},
        {"block comment marks", "/* \"EN_A\" = \"x\"; */", std::nullopt},
        {"closing mark alone", "\"EN_A\" = \"x\"; */", std::nullopt},
        {"no equals sign", "\"EN_A\" \"x\";", std::nullopt},
        {"empty line", "\n", std::nullopt},
        {"single slash is no comment", "A = /;", Entry{"A", "/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entryOf(c.line), c.entry);
    }
}

TEST_F(LocalizedStringTest, TheFirstDefinitionWinsWithinATextAndAcrossFiles) {
    TempFolder folder;
    // EN_A is defined three times, twice here and once in the second file, and only the first may
    // count. This file lacks a final line feed and the second uses CRLF, so both endings are
    // covered.
    folder.write("first", "\"EN_A\" = \"first\";\n\"EN_A\" = \"again\";\n\"EN_B\" = \"b\";");
    folder.write("second", "\"EN_A\" = \"second\";\r\n\"EN_C\" = \"c\";\r\n");
    LocalizedString::loadFile(folder.file("first"));
    LocalizedString::loadFile(folder.file("second"));
    EXPECT_EQ(LocalizedString::get("EN_A"), "first");
    EXPECT_EQ(LocalizedString::get("EN_B"), "b");
    EXPECT_EQ(LocalizedString::get("EN_C"), "c");
    EXPECT_EQ(LocalizedString::entries().size(), 3u);
}

TEST_F(LocalizedStringTest, AFileEndsAtItsFirstNulByteAndAMissingFileAddsNothingAfterOneLine) {
    TempFolder folder;
    const char table[] = "\"EN_A\" = \"a\";\n\"EN_B\" = \"b\0c\";\n\"EN_C\" = \"c\";";
    // The explicit length keeps the NUL inside the text; building the string from the pointer
    // alone would stop there. The 1 taken off is the terminator of the literal.
    folder.write("table", std::string(table, sizeof table - 1));
    LogCapture log(stage::LogLevel::Warning);
    LocalizedString::loadFile(folder.file("table"));
    EXPECT_TRUE(log.lines().empty()) << "a last entry without its line feed is whole";
    LocalizedString::loadFile(folder.file("absent"));
    LocalizedString::loadFile("res/Localized_none");
    // Fatal, because the next two checks index both lines.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("'" + folder.file("absent") + "'"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find("'res/Localized_none'"), std::string::npos) << log.lines()[1];
    EXPECT_EQ(LocalizedString::get("EN_A"), "a");
    EXPECT_EQ(LocalizedString::get("EN_B"), "b")
        << "the text stops inside the value, before its closing quote";
    EXPECT_EQ(LocalizedString::get("EN_C"), "EN_C") << "nothing after the NUL byte is read";
}

TEST_F(LocalizedStringTest, AFileCutInsideAnEntryIsNamedAndItsWholeEntriesAreRead) {
    TempFolder folder;
    // Cut in a key, in a value, before the ";"; then a last line that is whole, empty or a comment.
    const struct {
        const char* ending;
        bool cut;
    } cases[] = {{"\"EN_B", true}, {"\"EN_B\" = \"b", true}, {"\"EN_B\" = \"b\"", true},
                 {"\"EN_B\" = \"b\";", false}, {"", false}, {"// the end", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        LocalizedString::unload();
        // The EN_A line is whole in every row, so it must be read whether or not the ending is
        // cut.
        folder.write("table", std::string("\"EN_A\" = \"a\";\n") + c.ending);
        // A new capture for each row starts the counts at zero.
        LogCapture log(stage::LogLevel::Warning);
        LocalizedString::loadFile(folder.file("table"));
        // Together the two counts say that a cut file gives exactly one line and that this line
        // names the file.
        EXPECT_EQ(log.countContaining("'" + folder.file("table") + "'"), c.cut ? 1 : 0);
        EXPECT_EQ(log.lines().size(), c.cut ? 1u : 0u);
        EXPECT_EQ(LocalizedString::get("EN_A"), "a");
    }
}

TEST_F(LocalizedStringTest, LookupsAddTheUsersLanguagePrefixAndShowTheKeyWhenATextIsMissing) {
    // Both tables are loaded before the first lookup; a lookup on an empty table would load the
    // Vietnamese one by itself.
    LocalizedString::loadFile("res/Localized_vi");
    LocalizedString::loadFile("res/Localized_en");
    g_userInfo = UserInfo::create();
    const struct {
        // 0 selects the prefix "VI_"; 1 and the out-of-range -1 both select "EN_".
        int language;
        const char* ok;
    } cases[] = {{0, "VI_BTN_OK"}, {1, "EN_BTN_OK"}, {-1, "EN_BTN_OK"}};
    for (const auto& c : cases) {
        g_userInfo->languageGame = c.language;
        EXPECT_EQ(LocalizedString::getLocalization("BTN_OK"), LocalizedString::get(c.ok)) << c.language;
        // The check above would also hold if both sides fell back on the key, so the text has to
        // be really there.
        EXPECT_NE(LocalizedString::get(c.ok), c.ok) << "the real table files define " << c.ok;
        // The first three characters of the key are the prefix, so language 0 expects
        // "VI_NO_SUCH_TEXT". The second argument leaves no trace in the result.
        EXPECT_EQ(LocalizedString::getLocalization("NO_SUCH_TEXT", "ignored"),
                  std::string(c.ok).substr(0, 3) + "NO_SUCH_TEXT");
    }
    g_userInfo->languageGame = 1;
    for (const char* name : {"TITLE_MSG", "BTN_OK", "BTN_CANCEL", "BTN_EXIT"}) {
        EXPECT_NE(LocalizedString::getLocalization(name), std::string("EN_") + name) << name;
    }
}

TEST_F(LocalizedStringTest, ALookupOnAnEmptyTableLoadsTheVietnameseFileOnce) {
    // SetUp left the table empty, so this lookup is what triggers the load.
    EXPECT_NE(LocalizedString::get("VI_BTN_OK"), "VI_BTN_OK");
    const size_t loaded = LocalizedString::entries().size();
    EXPECT_GT(loaded, 0u);
    EXPECT_EQ(LocalizedString::get("EN_BTN_OK"), "EN_BTN_OK") << "only the Vietnamese file is loaded so";
    // The miss on the English key met a filled table, so it loaded nothing more.
    EXPECT_EQ(LocalizedString::entries().size(), loaded);
}

}  // namespace
