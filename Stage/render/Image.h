#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Stage/math/Color4B.h"

namespace stage {

/// A picture in memory: `width` x `height` pixels of four bytes (red, green, blue, alpha), rows
/// from the top, colours premultiplied by their alpha (the form textures and the framebuffer use).
struct Image {
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes.
    std::vector<uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }

    /// The pixel `x` from the left and `y` from the top, both inside the picture.
    Color4B pixelAt(int x, int y) const {
        assert(x >= 0 && x < width && y >= 0 && y < height && "pixel outside the picture");
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace stage
