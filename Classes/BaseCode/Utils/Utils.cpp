/*
 * Turns clock readings, numbers and paths into text, draws random integers and compares dates.
 * Both date writers share one formatting helper and echo their text to standard output. The text
 * saveLocalDate returns is what compareLocalDate later takes apart by fixed character positions,
 * so the two must change together.
 */
#include "BaseCode/Utils/Utils.h"

#include <cassert>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "Stage/core/Engine.h"

namespace {

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string formatLocalNow(const char* format) {
    const std::tm local = localNow();
    char buffer[80];
    const size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    // strftime returns 0 when the text does not fit and leaves the buffer unspecified, so the
    // length, not a terminator, decides what is copied.
    return std::string(buffer, length);
}

void printLine(const std::string& text) { std::printf("%s\n", text.c_str()); }

// The caller guarantees that from + count stays within the text. The cast matters because isdigit
// is undefined for negative char values.
bool isDigits(const std::string& text, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

std::string Utils::systime() {
    std::string text = formatLocalNow("[%d-%m-%Y %H-%M-%S]");
    printLine(text);
    return text;
}

std::string Utils::fileName(const char* path) {
    if (!path) return {};
    const std::string text(path);
    const size_t separator = text.find_last_of("/\\");
    if (separator == std::string::npos) return {};
    return text.substr(separator + 1);
}

std::string Utils::num2str(long long value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Utils::pointNumber(long long value) {
    const std::string text = num2str(value);
    const size_t firstDigit = value < 0 ? 1 : 0;
    const size_t digits = text.size() - firstDigit;
    std::string grouped = text.substr(0, firstDigit);
    for (size_t i = 0; i < digits; ++i) {
        // A dot goes in wherever a multiple of three digits remains: 1234567 gets one before the 2
        // (six left) and one before the 5 (three left).
        if (i > 0 && (digits - i) % 3 == 0) grouped += '.';
        grouped += text[firstDigit + i];
    }
    return grouped;
}

int Utils::random(int min, int max) {
    assert(min <= max && "Utils::random needs min <= max");
    const uint32_t r = stage::Engine::instance().random().next();
    // Unsigned arithmetic wraps where int would overflow. For min -2 and max 3 the span is 6, so a
    // draw of 10 gives offset 4 and result 2.
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    // A span of 0 means the whole 32-bit range: every draw is already in it.
    const uint32_t offset = span == 0 ? r : r % span;
    return static_cast<int>(offset + static_cast<uint32_t>(min));
}

std::string Utils::saveLocalDate() {
    std::string text = formatLocalNow("%d-%m-%Y");
    printLine(text);
    return text;
}

int Utils::compareLocalDate(const std::string& date) {
    // Anything that is not "dd-mm-yyyy" counts as an unknown past date, like an empty text.
    if (date.size() < 10 || !isDigits(date, 0, 2) || !isDigits(date, 3, 2) || !isDigits(date, 6, 4)) {
        return 1;
    }
    const int day = std::stoi(date.substr(0, 2));
    const int month = std::stoi(date.substr(3, 2));
    const int year = std::stoi(date.substr(6, 4));
    const std::tm today = localNow();
    // The year must come first, since the first difference decides: on 05-03-2026, 20-12-2025 is
    // past despite its larger day and month.
    const int fields[3][2] = {
        {year, today.tm_year + 1900},
        {month, today.tm_mon + 1},
        {day, today.tm_mday},
    };
    for (const auto& [given, current] : fields) {
        if (given < current) return 1;
        if (given > current) return -1;
    }
    return 0;
}
