#pragma once

#include <map>
#include <string>

/// Every user-visible text that the layouts do not hold, from one process-wide table that the
/// table files ("res/Localized_vi", "res/Localized_en") fill. Keys carry a language prefix ("VI_",
/// "EN_"), so both languages live side by side and a lookup adds the prefix of the language the
/// user chose (`g_userInfo->languageGame`). Texts are UTF-8 and pass through unchanged. Main
/// thread only.
///
/// A table file holds one text per line, written `"EN_BTN_OK" = "OK";`. Line by line (lines end
/// at LF; a CR before it stays in the line): a line holding "//", "/*" or "*/" anywhere is a
/// comment, as is an empty line or one without "="; the key is what precedes the first "=" minus
/// its last character, the value what follows it; both are trimmed of spaces and tabs; the key
/// loses its leading and trailing double quotes; the value loses its leading double quotes and
/// trailing semicolons, is cut at its last remaining double quote, and has each backslash-n turned
/// into a line feed. The first definition of a key wins, within a file and across files.
class LocalizedString {
public:
    LocalizedString() = delete;

    /// Adds the entries of the table file `file` (a name in the search paths). A file that does
    /// not exist adds nothing, after one log line; one whose last line stops before an entry's
    /// closing ";" (cut short) gets one line too and is read as it is. The text ends at the file's
    /// end or its first NUL byte.
    static void loadFile(const std::string& file);
    /// Adds the entries of the table text `text`, in the file format above.
    static void loadText(const std::string& text);
    /// Empties the table, so that the next lookup loads the Vietnamese file again.
    static void unload();

    /// The text stored under `key`, or `key` itself when there is none. On an empty table it first
    /// loads "res/Localized_vi". `defaultText` is not used: a missing text shows as its key.
    static std::string get(const std::string& key, const std::string& defaultText = "");
    static std::string get(const char* key, const char* defaultText = "");
    /// `get` of the key with the user's language prefix: "VI_" when `languageGame` is 0, "EN_"
    /// otherwise (also while no language is chosen, or before `g_userInfo` exists).
    static std::string getLocalization(const std::string& name, const std::string& defaultText = "");
    static std::string getLocalization(const char* name, const char* defaultText = "");

    /// The whole table, key to text.
    static const std::map<std::string, std::string>& entries() { return table(); }

private:
    static std::map<std::string, std::string>& table();
};
