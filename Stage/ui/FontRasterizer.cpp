/*
 * Holds one process-wide rasterizer in a function-local static, created empty on first use, so
 * installed() gives null until install has run.
 */
#include "Stage/ui/FontRasterizer.h"

namespace stage {
namespace {

std::shared_ptr<FontRasterizer>& current() {
    static std::shared_ptr<FontRasterizer> rasterizer;
    return rasterizer;
}

}  // namespace

FontRasterizer* FontRasterizer::installed() {
    return current().get();
}

void FontRasterizer::install(std::shared_ptr<FontRasterizer> rasterizer) {
    current() = std::move(rasterizer);
}

}  // namespace stage
