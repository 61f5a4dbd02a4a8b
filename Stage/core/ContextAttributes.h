#pragma once

namespace stage {

/// What the application asks of the view's drawing surface, in bits per channel and samples per
/// pixel. A backend reads them when it makes the surface; the defaults are what the game asks for.
struct ContextAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
    /// Samples per pixel for multisampling; 0 turns it off.
    int multisamples = 0;

    bool operator==(const ContextAttributes&) const = default;
};

}  // namespace stage
