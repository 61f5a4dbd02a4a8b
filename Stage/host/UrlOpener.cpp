#include "Stage/host/UrlOpener.h"

#include <cctype>
#include <cstdio>

#include "Stage/base/Log.h"

namespace stage {
namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

/// A scheme is a letter, then letters, digits, "+", "-" or ".", then ":". It also keeps a URL
/// from starting with "-", which the system's opener could read as an option.
bool hasScheme(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

/// The URL as it may go into the log: control characters as \xNN, so they cannot forge lines.
std::string printable(const std::string& url) {
    std::string text;
    for (const char ch : url) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (!isControl(c)) {
            text += ch;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        text += escaped;
    }
    return text;
}

}  // namespace

UrlOpener& UrlOpener::instance() {
    static UrlOpener opener;
    return opener;
}

bool UrlOpener::openURL(const std::string& url) {
    const char* refusal = nullptr;
    for (const char c : url) {
        if (isControl(static_cast<unsigned char>(c))) refusal = "it holds a control character";
    }
    if (!refusal && !hasScheme(url)) refusal = "it does not begin with a scheme";
    if (!refusal && !_handler) refusal = "nothing is installed to open URLs";
    if (refusal) {
        STAGE_LOG(LogLevel::Warning, "host: not opening \"%s\": %s", printable(url).c_str(), refusal);
        return false;
    }
    return _handler(url);
}

}  // namespace stage
