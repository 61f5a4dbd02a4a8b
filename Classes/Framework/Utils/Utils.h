#pragma once

#include <concepts>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "Stage/math/Rect.h"
#include "Stage/math/Size.h"
#include "Stage/math/Vec2.h"

/// A node the centring helpers can move: it reports its content size (`width`, `height`) and its
/// anchor point (`x`, `y`, fractions of the content size), says whether it ignores the anchor for
/// positioning, has a parent (a pointer, may be null) and takes a position as `setPosition(x, y)`
/// or as `setPosition(point)`.
template <typename N>
concept CenterableNode = requires(N& node) {
    { node.getContentSize().width } -> std::convertible_to<double>;
    { node.getContentSize().height } -> std::convertible_to<double>;
    { node.getAnchorPoint().x } -> std::convertible_to<double>;
    { node.getAnchorPoint().y } -> std::convertible_to<double>;
    { node.isIgnoreAnchorPointForPosition() } -> std::convertible_to<bool>;
    node.getParent();
};

/// Anything with a content size: the box a node is centred in.
template <typename N>
concept SizedNode = requires(const N& node) {
    { node.getContentSize().width } -> std::convertible_to<double>;
    { node.getContentSize().height } -> std::convertible_to<double>;
};

/// A plain size: `width` and `height` in points.
template <typename S>
concept SizeLike = requires(const S& size) {
    { size.width } -> std::convertible_to<double>;
    { size.height } -> std::convertible_to<double>;
};

/// Static helpers shared by all the game's code. Nothing here keeps state between calls.
class Utils {
public:
    Utils() = delete;

    /// The local time as "[%d-%m-%Y %H-%M-%S]", e.g. "[20-12-2026 21-58-07]".
    static std::string systime();

    /// The part of `path` after its last "/" or "\"; empty when there is no separator or the path
    /// ends with one. A null path gives an empty string.
    static std::string fileName(const char* path);

    /// Decimal text without grouping, "-" in front of negative values.
    static std::string num2str(long long value);

    /// Decimal text with the digits grouped by three from the right and separated by ".":
    /// 1234567 gives "1.234.567"; the minus sign stays in front of the first group.
    static std::string pointNumber(long long value);

    /// A value in [min, max] (requires min <= max), drawn from the engine's random device so that a
    /// seeded run repeats: r mod (max - min + 1) + min on unsigned values.
    static int random(int min, int max);

    /// Today's local date as "%d-%m-%Y" (e.g. "05-03-2026").
    static std::string saveLocalDate();

    /// Compares a date written by `saveLocalDate` with today: 1 when it lies before today (or the
    /// text is empty or not such a date), -1 when it lies after today, 0 for today.
    static int compareLocalDate(const std::string& date);

    /// Moves `node` so that it sits centred in a box of `size`: x = w_box / 2 - (2 ax - 0.5) w and
    /// y = h_box / 2 - (2 ay - 0.5) h, with (w, h) the node's content size and (ax, ay) its anchor,
    /// or (0, 0) when the node ignores its anchor for positioning. Computed in double precision,
    /// stored as float. `node` must not be null.
    template <CenterableNode N, SizeLike S>
    static void centerNode(N* node, const S& size);

    /// Centres `node` in its parent's content size; does nothing when it has no parent.
    template <CenterableNode N>
    static void centerNode(N* node);

    /// Centres `node` in the content size of `other`; does nothing when `other` is null.
    template <CenterableNode N, SizedNode O>
    static void centerNode(N* node, const O* other);

    // Numbers.

    /// The first group of `pointNumber` plus a suffix by the number of groups: 2 "K", 3 "M",
    /// 4 "B", 5 "KB", 6 "MB", more "BB"; one group gives the number unchanged (1234567 gives "1M").
    static std::string shortNumBer(long long value);
    /// "mm:ss" from seconds, minutes and seconds with a leading "0" below 10 ("01:05"; 600 gives
    /// "10:00"); a negative time gets a "-" in front.
    static std::string num2Time(int seconds);
    /// The number read from the front of `text` by stream extraction; 0 when there is none.
    template <typename T>
    static T str2num(const std::string& text);
    /// Number of decimal digits of the value's magnitude (1 for 0 to 9, 3 for -123).
    static int getNumDigits(int value);
    /// 0 below 0, 255 from 1 on, else the integer part of value × 65536 divided by 256.
    static int UnitScalarToByte(float value);
    /// `value` rounded to nearest, down or up at `digits` decimal places.
    static double pround(double value, int digits);
    static double pfloor(double value, int digits);
    static double pceil(double value, int digits);
    /// Index of `key` in the ascending `values[0..size)`, or the bitwise complement of the index
    /// where it would be inserted.
    static int binarySearch(const int* values, int size, int key);
    /// Like `random(min, max)`, drawing again up to 10 times while the result equals `except`.
    static int randomExp(int except, int min, int max);

    // Clocks.

    /// Milliseconds of the engine clock (the virtual clock in headless runs).
    static long GetTickCount();
    /// Milliseconds of the wall clock since 1970-01-01 UTC.
    static long currentTimeMillis();

    // Text.

    /// The parts between `separator`s, as repeated line reads give them: an empty text gives no
    /// parts and a trailing separator no empty last part ("a,,b," gives "a", "", "b").
    static std::vector<std::string> split(const std::string& text, char separator);
    /// The parts of `text` between matches of the regular expression `pattern`. An invalid pattern
    /// logs an error and gives no parts.
    static std::vector<std::string> splitByRegex(const std::string& text, const std::string& pattern);
    /// Replaces every occurrence of `from` in `text`, scanning on after each replacement; an empty
    /// `from` changes nothing.
    static void replaceAll(std::string& text, const std::string& from, const std::string& to);
    /// A copy of `text` with the first occurrence of `from` (not empty) replaced by `to`.
    static std::string replaceStr(const std::string& text, const std::string& from, const std::string& to);
    /// A copy with the ASCII letters in lower case.
    static std::string toLowercase(const std::string& text);
    /// A copy with every `from` character replaced by `to`.
    static std::string replaceChar(const std::string& text, char from, char to);
    static bool startsWith(const std::string& text, const std::string& prefix);
    static bool endsWith(const std::string& text, const std::string& suffix);
    /// True when `name` ends with one of the "|"-separated suffixes of `pattern` ("png|jpg");
    /// the pattern "*.*" accepts every name.
    static bool has_suffix(const std::string& name, const std::string& pattern);
    /// A zero-terminated copy of `text` (null for null), or of at most `size` characters from
    /// `offset`, cut at the end of `text`.
    static std::unique_ptr<char[]> copy(const char* text);
    static std::unique_ptr<char[]> copy(const char* text, int offset, int size);

    // Paths (slash-separated; trailing slashes are ignored).

    /// Index of the last "." or "/", -1 when there is none.
    static int lastDotIndex(const std::string& path);
    static int lastSlashIndex(const std::string& path);
    /// "c.png" of "a/b/c.png" and "b" of "a/b/".
    static std::string lastPathComponent(const std::string& path);
    /// "a/b" of "a/b/c.png", "/" of "/a", "" of "c.png".
    static std::string deleteLastPathComponent(const std::string& path);
    /// `path` and `component` joined by exactly one "/".
    static std::string appendPathComponent(const std::string& path, const std::string& component);
    /// The path without the extension of its last component ("a/b.c.png" gives "a/b.c").
    static std::string deletePathExtension(const std::string& path);

    // Files.

    /// Appends the regular files of `folder` (sorted by name) whose names pass `has_suffix` with
    /// `pattern`. A folder that cannot be read logs an error and appends nothing.
    static void searchFiles(std::vector<std::string>& result, const std::string& folder, const std::string& pattern);
    /// The files `searchFiles` finds in `folder`.
    static std::vector<std::string> searchFileByType(const std::string& folder, const std::string& pattern);
    /// The files matching `pattern` in every search path of the engine, in search order; logs
    /// "DIR listSound <folder>" for each folder.
    static std::vector<std::string> searchFileByType(const std::string& pattern);
    /// Appends every file below `folder`, descending into sub-folders (sorted by path).
    static void searchFiles2(std::vector<std::string>& result, const std::string& folder);

    // Parsers of numbers in braces, brackets or parentheses.

    /// The comma-separated components inside the outer brackets of `text`, split at the top level
    /// only and trimmed: "{{1,2},{3,4}}" gives "{1,2}" and "{3,4}". Empty for text without brackets.
    static std::vector<std::string> componentsOfString(const std::string& text);
    /// "{x,y}" as a point, "{w,h}" as a size, "{{x,y},{w,h}}" as a box; malformed text logs an error
    /// and gives zero.
    static stage::Vec2 ccpFromString(const std::string& text);
    static stage::Size ccsFromString(const std::string& text);
    static stage::Rect ccrFromString(const std::string& text);
    /// The numbers of "[1,2,3]" (or braces or parentheses); malformed components read as 0.
    static std::vector<double> arrayFromString(const std::string& text);
    /// "[1,2,3]": each value with "%d" for integers, "%f" for floating point.
    template <typename T>
    static std::string arrayToString(const std::vector<T>& values);
};

template <typename T>
T Utils::str2num(const std::string& text) {
    std::istringstream in(text);
    T value{};
    in >> value;
    return in.fail() ? T{} : value;
}

template <typename T>
std::string Utils::arrayToString(const std::vector<T>& values) {
    static_assert(std::is_arithmetic_v<T>, "arrayToString writes numbers");
    std::string text = "[";
    char buffer[64];
    for (size_t i = 0; i < values.size(); ++i) {
        if constexpr (std::is_integral_v<T>) {
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(values[i]));
        } else {
            std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(values[i]));
        }
        if (i > 0) text += ',';
        text += buffer;
    }
    return text + "]";
}

template <CenterableNode N, SizeLike S>
void Utils::centerNode(N* node, const S& size) {
    const auto content = node->getContentSize();
    double anchorX = 0.0;
    double anchorY = 0.0;
    if (!node->isIgnoreAnchorPointForPosition()) {
        anchorX = node->getAnchorPoint().x;
        anchorY = node->getAnchorPoint().y;
    }
    const double x = static_cast<double>(size.width) * 0.5 - (2.0 * anchorX - 0.5) * content.width;
    const double y = static_cast<double>(size.height) * 0.5 - (2.0 * anchorY - 0.5) * content.height;
    if constexpr (requires { node->setPosition(0.0f, 0.0f); }) {
        node->setPosition(static_cast<float>(x), static_cast<float>(y));
    } else {
        // Nodes that take a point take one of the anchor's type.
        using Point = std::remove_cvref_t<decltype(node->getAnchorPoint())>;
        node->setPosition(Point{static_cast<float>(x), static_cast<float>(y)});
    }
}

template <CenterableNode N>
void Utils::centerNode(N* node) {
    const auto* parent = node->getParent();
    if (parent) centerNode(node, parent->getContentSize());
}

template <CenterableNode N, SizedNode O>
void Utils::centerNode(N* node, const O* other) {
    if (other) centerNode(node, other->getContentSize());
}
