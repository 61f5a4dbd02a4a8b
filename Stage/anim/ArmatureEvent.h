#pragma once

#include <string>

namespace stage {

/// What an armature display reports to its listener while it plays.
struct ArmatureEvent {
    enum class Type {
        Start,         ///< a play began (reported on the first frame it plays)
        LoopComplete,  ///< one play of several ended and the next begins
        Complete,      ///< the last play ended; the display holds the last pose
        FrameEvent,    ///< the play passed a keyed event
    };

    Type type = Type::Start;
    /// The animation playing.
    std::string animation;
    /// For frame events: the event's name and the bone it names (possibly empty).
    std::string name;
    std::string bone;

    /// "start", "loopComplete", "complete" or "frameEvent".
    static const char* typeName(Type type);
};

}  // namespace stage
