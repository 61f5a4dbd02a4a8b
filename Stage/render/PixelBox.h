#pragma once

namespace stage {

/// A rectangle of framebuffer pixels, counted from the bottom-left corner as GL counts them.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelBox&) const = default;
    constexpr bool empty() const { return width <= 0 || height <= 0; }
};

/// The pixels two clips let through together, where a box without a size stands for no clip (the
/// other comes back). Two boxes with nothing in common give a box without a size: a caller that
/// passed two real boxes checks `empty` and draws nothing then.
constexpr PixelBox cutTogether(const PixelBox& a, const PixelBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    const int x1 = a.x + a.width < b.x + b.width ? a.x + a.width : b.x + b.width;
    const int y1 = a.y + a.height < b.y + b.height ? a.y + a.height : b.y + b.height;
    return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
}

}  // namespace stage
