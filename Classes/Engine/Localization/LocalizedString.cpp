/*
 * Reads text tables into one map and answers lookups from it. loadFile hands a file's text to
 * loadText, which splits it at line feeds and lets parseLine add one entry per usable line.
 * getLocalization puts the language prefix before the name and passes it to get, which fills an
 * empty table from the fallback file before searching. Loading only adds entries; unload clears
 * them.
 */
#include "Engine/Localization/LocalizedString.h"

#include <string_view>

#include "Engine/User/UserInfo.h"
#include "Framework/Utils/GameLog.h"
#include "Stage/io/FileUtils.h"

namespace {

constexpr const char* kFallbackFile = "res/Localized_vi";

std::string_view trimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    // Blank text leaves here, so the length below is computed from two real positions: two blanks,
    // "ab" and a blank give 3 - 2 + 1 = 2 characters.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isComment(std::string_view line) {
    return line.size() >= 2 &&
           (line.find("//") != std::string_view::npos || line.find("/*") != std::string_view::npos ||
            line.find("*/") != std::string_view::npos);
}

std::string unescapeLineBreaks(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // The bounds test keeps the look-ahead inside the view; a lone backslash at the very end
        // is copied as it is.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += value[i];
        }
    }
    return text;
}

/// Adds the entry of one line, if it holds one.
void parseLine(std::string_view line, std::map<std::string, std::string>& table) {
    if (isComment(line) || line.empty()) return;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;

    // The character right before "=" is always dropped: the files put a space or a quote there.
    std::string_view key = equals == 0 ? line : line.substr(0, equals - 1);
    // For `"EN_BTN_OK" = "OK";` the "=" is at index 12, so the key is the first 11 characters and
    // loses its quotes below. The value goes from `"OK";` to `OK";`, then `OK"`, then `OK`.
    std::string_view value = line.substr(equals + 1);
    key = trimBlanks(key);
    value = trimBlanks(value);

    while (!key.empty() && key.front() == '"') key.remove_prefix(1);
    while (!key.empty() && key.back() == '"') key.remove_suffix(1);
    while (!value.empty() && value.front() == '"') value.remove_prefix(1);
    while (!value.empty() && value.back() == ';') value.remove_suffix(1);
    // This cut also removes what the steps above could not: with a CR at the line's end the
    // semicolon is not last and stays, and `OK";` plus CR still becomes `OK` here.
    if (const size_t quote = value.rfind('"'); quote != std::string_view::npos)
        value = value.substr(0, quote);

    table.emplace(std::string(key), unescapeLineBreaks(value));
}

/// Whether the text's last line stops short of an entry's closing ";", as a file cut off does; a
/// whole entry, an empty line or a comment never does.
bool endsInsideAnEntry(std::string_view text) {
    const size_t lastBreak = text.rfind('\n');
    // Text that ends with a line feed leaves an empty last piece, which counts as complete.
    const std::string_view last = trimBlanks(lastBreak == std::string_view::npos ? text : text.substr(lastBreak + 1));
    return !last.empty() && !isComment(last) && last.back() != ';';
}

std::string prefixForLanguage() {
    return g_userInfo && g_userInfo->languageGame == 0 ? "VI_" : "EN_";
}

}  // namespace

std::map<std::string, std::string>& LocalizedString::table() {
    static std::map<std::string, std::string> localizedStrings;
    return localizedStrings;
}

void LocalizedString::loadFile(const std::string& file) {
    auto& files = stage::FileUtils::instance();
    if (!files.isFileExist(file)) {
        LOG_ERROR("text table '%s' not found; its texts show as their keys", file.c_str());
        return;
    }
    const auto text = files.readText(file);
    if (!text) return;
    if (endsInsideAnEntry(*text))
        LOG_ERROR("text table '%s' ends inside a line: is the file cut short?", file.c_str());
    // Without a NUL, find returns npos and substr keeps the whole text.
    loadText(text->substr(0, text->find('\0')));
}

void LocalizedString::loadText(const std::string& text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        parseLine(rest.substr(0, end), table());
        // The last line may lack a line feed. Without this break npos + 1 would wrap to 0, nothing
        // would be removed and the loop would not end.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

void LocalizedString::unload() {
    table().clear();
}

std::string LocalizedString::get(const std::string& key, const std::string& /*defaultText*/) {
    // A single entry from any source counts as loaded, so a key missing from a filled table does
    // not bring in the fallback file.
    if (table().empty()) loadFile(kFallbackFile);
    const auto it = table().find(key);
    return it == table().end() ? key : it->second;
}

std::string LocalizedString::get(const char* key, const char* defaultText) {
    // Null becomes an empty string first, since constructing a std::string from a null pointer is
    // undefined.
    return get(std::string(key ? key : ""), std::string(defaultText ? defaultText : ""));
}

std::string LocalizedString::getLocalization(const std::string& name, const std::string& defaultText) {
    // The prefix is part of the key, so a missing text shows with it: "BTN_OK" appears as
    // "EN_BTN_OK" in English.
    return get(prefixForLanguage() + name, defaultText);
}

std::string LocalizedString::getLocalization(const char* name, const char* defaultText) {
    return getLocalization(std::string(name ? name : ""), std::string(defaultText ? defaultText : ""));
}
