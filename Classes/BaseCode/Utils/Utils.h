#pragma once

#include <concepts>
#include <string>
#include <type_traits>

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

    /// The local time as "[%d-%m-%Y %H-%M-%S]", e.g. "[20-12-2026 21-58-07]". Also writes it as one
    /// line to standard output.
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

    /// Today's local date as "%d-%m-%Y" (e.g. "05-03-2026"). Also writes it as one line to standard
    /// output.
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
};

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
