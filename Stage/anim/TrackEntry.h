#pragma once

#include <string>

namespace stage {

/// One animation played on a track of a skeleton node, as its completion notice reports it.
struct TrackEntry {
    int trackIndex = 0;
    std::string animation;
    bool loop = false;
    /// Seconds waited after the previous entry ended before this one started.
    float delay = 0;
    /// Seconds this entry has played (at a completion: exactly the end of the finished play).
    float time = 0;
    /// Seconds of one play of the animation.
    float duration = 0;
};

}  // namespace stage
