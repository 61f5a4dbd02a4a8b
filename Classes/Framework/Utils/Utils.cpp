/*
 * Implements the stateless helpers for numbers, dates, text, paths, folder listings and bracketed
 * number lists. Several build on each other: the short number form cuts up the grouped form, which
 * starts from the plain decimal text, and the point, size and box parsers go through one bracket
 * splitter that keeps nested brackets whole. Folder searches collect and sort their own hits
 * before touching the caller's list. Bad input is mostly answered with an empty, zero or clamped
 * result, in some cases with an error line in the log, so callers that must tell failure from a
 * real zero need their own check.
 */
#include "Framework/Utils/Utils.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>

#include "Framework/Utils/GameLog.h"
#include "Stage/core/Clock.h"
#include "Stage/core/MainThread.h"
#include "Stage/core/Random.h"
#include "Stage/io/FileUtils.h"

namespace {

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// A text that does not fit in the 80-byte buffer makes `strftime` return 0, which gives an empty
// string here.
std::string formatLocalNow(const char* format) {
    const std::tm local = localNow();
    char buffer[80];
    const size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, length);
}

// The caller must make sure that `from + count` lies within the text, as `compareLocalDate` does
// with its size test. The cast matters because `isdigit` is undefined for negative char values.
bool isDigits(const std::string& text, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Stops at one character, so "/" and "///" both end as "/" and the root stays distinguishable from
// an empty path.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

int indexOrMinusOne(size_t position) { return position == std::string::npos ? -1 : static_cast<int>(position); }

// Reads "{a,b}" into two numbers; false when the text has any other shape.
bool readPair(const std::string& text, double& first, double& second) {
    const auto parts = Utils::componentsOfString(text);
    if (parts.size() != 2) return false;
    char* end = nullptr;
    first = std::strtod(parts[0].c_str(), &end);
    // `strtod` stops at the first character it cannot use, so "1x" leaves `end` on the "x" and is
    // refused. An empty part would leave `end` on the terminator and look valid, hence the
    // separate test. On false the outputs may already be partly written, so callers must discard
    // them.
    if (parts[0].empty() || *end != '\0') return false;
    second = std::strtod(parts[1].c_str(), &end);
    return !parts[1].empty() && *end == '\0';
}

// Shifts the wanted decimal place to the units, rounds there and shifts back: 1.256 with 2 digits
// becomes 125.6, then 126, then 1.26. Negative `digits` round to tens, hundreds and so on.
template <typename Round>
double scaled(double value, int digits, Round round) {
    const double factor = std::pow(10.0, digits);
    return round(value * factor) / factor;
}

}  // namespace

std::string Utils::systime() {
    return GameLog::systime();
}

std::string Utils::fileName(const char* path) {
    return GameLog::fileName(path);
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
        // A dot goes in wherever the number of digits still to come is a multiple of three. For
        // 1234567 that is before index 1 (6 left) and index 4 (3 left); `i > 0` prevents a leading
        // dot for 123456.
        if (i > 0 && (digits - i) % 3 == 0) grouped += '.';
        grouped += text[firstDigit + i];
    }
    return grouped;
}

int Utils::random(int min, int max) {
    assert(min <= max && "Utils::random needs min <= max");
    const uint32_t r = stage::random().next();
    // Unsigned arithmetic wraps instead of overflowing when the range is wider than an int. With
    // min -2 and max 3 the span is 6; a draw of 10 gives offset 4 and the result 2. Each call
    // takes exactly one draw, which keeps seeded sequences in step.
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    // A span of 0 means the whole 32-bit range: every draw is already in it.
    const uint32_t offset = span == 0 ? r : r % span;
    return static_cast<int>(offset + static_cast<uint32_t>(min));
}

std::string Utils::saveLocalDate() {
    return formatLocalNow("%d-%m-%Y");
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
    // Ordered from year to day so that the first differing field decides. `tm_year` counts from
    // 1900 and `tm_mon` from 0, hence the offsets. The single clock reading above keeps the three
    // current fields on the same day even around midnight.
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

std::string Utils::shortNumBer(long long value) {
    static const char* const suffixes[] = {"", "", "K", "M", "B", "KB", "MB"};
    const std::string grouped = pointNumber(value);
    // Dots plus one is the group count, which indexes `suffixes` directly; entries 0 and 1 are
    // fillers. The later groups are cut off, not rounded, so 1999 gives "1K" and -1234 gives
    // "-1K".
    const size_t groups = static_cast<size_t>(std::count(grouped.begin(), grouped.end(), '.')) + 1;
    if (groups == 1) return grouped;
    const std::string first = grouped.substr(0, grouped.find('.'));
    return first + (groups < std::size(suffixes) ? suffixes[groups] : "BB");
}

std::string Utils::num2Time(int seconds) {
    // Widened first because the lowest int has no positive counterpart in int. Minutes are not
    // carried into hours: 3661 gives "61:01".
    const long long total = seconds;
    const long long magnitude = total < 0 ? -total : total;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%02lld:%02lld", total < 0 ? "-" : "", magnitude / 60, magnitude % 60);
    return buffer;
}

int Utils::getNumDigits(int value) {
    // Widening before the negation keeps the lowest int representable.
    long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    int digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}

// The two guards keep the result within 0 to 255. In between, 0.5 scales to 32768 and gives 128,
// and the largest float below 1 still gives 255.
int Utils::UnitScalarToByte(float value) {
    if (value < 0.0f) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<int>(value * 65536.0f) / 256;
}

double Utils::pround(double value, int digits) {
    return scaled(value, digits, [](double v) { return std::round(v); });
}

double Utils::pfloor(double value, int digits) {
    return scaled(value, digits, [](double v) { return std::floor(v); });
}

double Utils::pceil(double value, int digits) {
    return scaled(value, digits, [](double v) { return std::ceil(v); });
}

// With {1, 3, 5} and key 4 the insertion index is 2, so the result is ~2 = -3; a negative result
// therefore means not found, even for index 0 (-1). Among duplicates the first one is returned,
// and a negative size counts as empty.
int Utils::binarySearch(const int* values, int size, int key) {
    const int* end = values + std::max(size, 0);
    const int* found = std::lower_bound(values, end, key);
    const int index = static_cast<int>(found - values);
    return found != end && *found == key ? index : ~index;
}

// The result can still equal `except` once the ten retries are used up, and surely does when
// `min`, `max` and `except` are the same. The limit keeps that case from looping forever. The
// number of draws taken from the random device varies with the outcome.
int Utils::randomExp(int except, int min, int max) {
    int value = random(min, max);
    for (int retry = 0; retry < 10 && value == except; ++retry) value = random(min, max);
    return value;
}

long Utils::GetTickCount() {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(stage::MainThread::clock().now()).count());
}

long Utils::currentTimeMillis() {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count());
}

std::vector<std::string> Utils::split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

std::vector<std::string> Utils::splitByRegex(const std::string& text, const std::string& pattern) {
    try {
        const std::regex separator(pattern);
        // Submatch index -1 selects the stretches between the matches instead of the matches
        // themselves.
        return {std::sregex_token_iterator(text.begin(), text.end(), separator, -1), std::sregex_token_iterator()};
    } catch (const std::regex_error& error) {
        LOG_ERROR("bad pattern \"%s\": %s", pattern.c_str(), error.what());
        return {};
    }
}

void Utils::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    // The search resumes behind the inserted text, so replacing "a" by "aa" ends instead of
    // matching its own output again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string Utils::replaceStr(const std::string& text, const std::string& from, const std::string& to) {
    std::string result = text;
    const size_t at = from.empty() ? std::string::npos : result.find(from);
    if (at != std::string::npos) result.replace(at, from.size(), to);
    return result;
}

std::string Utils::toLowercase(const std::string& text) {
    std::string result = text;
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string Utils::replaceChar(const std::string& text, char from, char to) {
    std::string result = text;
    std::replace(result.begin(), result.end(), from, to);
    return result;
}

bool Utils::startsWith(const std::string& text, const std::string& prefix) { return text.starts_with(prefix); }

bool Utils::endsWith(const std::string& text, const std::string& suffix) { return text.ends_with(suffix); }

bool Utils::has_suffix(const std::string& name, const std::string& pattern) {
    if (pattern == "*.*") return true;
    const auto suffixes = split(pattern, '|');
    // Empty suffixes are skipped because every name ends with an empty text; otherwise a pattern
    // such as "png|" or "png||jpg" would accept everything. The comparison is case-sensitive.
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&name](const std::string& suffix) { return !suffix.empty() && name.ends_with(suffix); });
}

std::unique_ptr<char[]> Utils::copy(const char* text) {
    if (!text) return nullptr;
    return copy(text, 0, static_cast<int>(std::strlen(text)));
}

std::unique_ptr<char[]> Utils::copy(const char* text, int offset, int size) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    // The offset is clamped before the count, so `length - from` cannot wrap below zero. For
    // "hello" with offset 3 and size 10, `from` is 3, `count` is 2 and the copy is "lo". Negative
    // arguments count as 0. `text` must be zero-terminated even when `size` is small, since its
    // whole length is measured.
    const size_t from = std::min(static_cast<size_t>(std::max(offset, 0)), length);
    const size_t count = std::min(static_cast<size_t>(std::max(size, 0)), length - from);
    auto buffer = std::make_unique<char[]>(count + 1);
    std::memcpy(buffer.get(), text + from, count);
    buffer[count] = '\0';
    return buffer;
}

int Utils::lastDotIndex(const std::string& path) { return indexOrMinusOne(path.rfind('.')); }

int Utils::lastSlashIndex(const std::string& path) { return indexOrMinusOne(path.rfind('/')); }

std::string Utils::lastPathComponent(const std::string& path) {
    const std::string bare = withoutTrailingSlashes(path);
    if (bare == "/") return {};
    const size_t slash = bare.rfind('/');
    return slash == std::string::npos ? bare : bare.substr(slash + 1);
}

std::string Utils::deleteLastPathComponent(const std::string& path) {
    const std::string bare = withoutTrailingSlashes(path);
    const size_t slash = bare.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    // Strips again because the cut may leave doubled slashes behind: "a//b" is cut to "a/" and
    // must give "a".
    return withoutTrailingSlashes(bare.substr(0, slash));
}

std::string Utils::appendPathComponent(const std::string& path, const std::string& component) {
    if (path.empty()) return component;
    const size_t end = path.find_last_not_of('/');
    // A path made of slashes alone gives an empty head, so the "/" added below becomes the root
    // again: "/" and "x" give "/x". An empty component leaves a trailing slash.
    const std::string head = end == std::string::npos ? "" : path.substr(0, end + 1);
    const size_t start = component.find_first_not_of('/');
    return head + "/" + (start == std::string::npos ? "" : component.substr(start));
}

std::string Utils::deletePathExtension(const std::string& path) {
    const std::string bare = withoutTrailingSlashes(path);
    const size_t dot = bare.rfind('.');
    const size_t slash = bare.rfind('/');
    // A dot that starts the last component (".hidden") or sits in a folder name is no extension.
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (dot == std::string::npos || dot <= nameStart) return bare;
    return bare.substr(0, dot);
}

// Hits go into `found` first, so a listing that fails halfway adds nothing to `result`. Sorting is
// needed because directory iteration has no defined order, and it covers this folder's hits alone;
// entries already in `result` keep their places. The strings include the `folder` prefix.
void Utils::searchFiles(std::vector<std::string>& result, const std::string& folder, const std::string& pattern) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && has_suffix(it->path().filename().string(), pattern)) {
            found.push_back(it->path().string());
        }
    }
    if (error) {
        LOG_ERROR("cannot list %s: %s", folder.c_str(), error.message().c_str());
        return;
    }
    std::sort(found.begin(), found.end());
    result.insert(result.end(), found.begin(), found.end());
}

std::vector<std::string> Utils::searchFileByType(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> result;
    searchFiles(result, folder, pattern);
    return result;
}

// Order is by search path first and by name within each folder, and a file name present in several
// folders appears once for each of them. The search path "/" stands for the resource root itself.
std::vector<std::string> Utils::searchFileByType(const std::string& pattern) {
    const auto& files = stage::FileUtils::instance();
    std::vector<std::string> result;
    for (const auto& searchPath : files.searchPaths()) {
        const std::string folder = searchPath == "/" ? files.resourceRoot() : appendPathComponent(files.resourceRoot(), searchPath);
        LOG_INFO("DIR listSound %s", folder.c_str());
        searchFiles(result, folder, pattern);
    }
    return result;
}

// Like `searchFiles`, it collects first and appends only after a complete walk. Without a name
// filter, anything that is not a directory is taken.
void Utils::searchFiles2(std::vector<std::string>& result, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> found;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error)) found.push_back(it->path().string());
    }
    if (error) {
        LOG_ERROR("cannot list %s: %s", folder.c_str(), error.message().c_str());
        return;
    }
    std::sort(found.begin(), found.end());
    result.insert(result.end(), found.begin(), found.end());
}

std::vector<std::string> Utils::componentsOfString(const std::string& text) {
    const std::string bare = trimmed(text);
    const std::string opening = "{[(";
    const std::string closing = "}])";
    if (bare.size() < 2 || opening.find(bare.front()) == std::string::npos ||
        closing.find(bare.back()) == std::string::npos) {
        return {};
    }
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    // The outer brackets are left out of the walk, so depth 0 means directly inside them. In
    // "{{1,2},{3,4}}" the commas within the pairs are met at depth 1 and kept as text, while the
    // middle one splits.
    for (size_t i = 1; i + 1 < bare.size(); ++i) {
        const char c = bare[i];
        if (opening.find(c) != std::string::npos) ++depth;
        if (closing.find(c) != std::string::npos) --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(trimmed(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // "{}" gives no components, but after a comma the last one counts even when empty: "{1,}"
    // gives "1" and an empty text. That lets `readPair` see two parts and refuse the empty one.
    if (!trimmed(current).empty() || !parts.empty()) parts.push_back(trimmed(current));
    return parts;
}

stage::Vec2 Utils::ccpFromString(const std::string& text) {
    double x = 0, y = 0;
    if (!readPair(text, x, y)) {
        LOG_ERROR("not a point: \"%s\"", text.c_str());
        return {};
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

stage::Size Utils::ccsFromString(const std::string& text) {
    double width = 0, height = 0;
    if (!readPair(text, width, height)) {
        LOG_ERROR("not a size: \"%s\"", text.c_str());
        return {};
    }
    return {static_cast<float>(width), static_cast<float>(height)};
}

stage::Rect Utils::ccrFromString(const std::string& text) {
    const auto parts = componentsOfString(text);
    double x = 0, y = 0, width = 0, height = 0;
    // The outer split must yield two bracketed pairs, each of which `readPair` splits again. A
    // flat "{1,2,3,4}" has four parts and is refused.
    if (parts.size() != 2 || !readPair(parts[0], x, y) || !readPair(parts[1], width, height)) {
        LOG_ERROR("not a box: \"%s\"", text.c_str());
        return {};
    }
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
}

// No end check here, unlike `readPair`: "3abc" reads as 3 and "abc" as 0, so positions in the
// result still match the components. Text without brackets gives an empty list and no log line.
std::vector<double> Utils::arrayFromString(const std::string& text) {
    std::vector<double> values;
    for (const auto& part : componentsOfString(text)) values.push_back(std::strtod(part.c_str(), nullptr));
    return values;
}
