#pragma once

namespace stage {

/// A rectangle of framebuffer pixels, counted from the bottom-left corner as GL counts them.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelBox&) const = default;
};

}  // namespace stage
