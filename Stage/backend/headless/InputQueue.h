#pragma once

#include <cstdint>
#include <map>

#include "Stage/input/KeyCode.h"
#include "Stage/math/Vec2.h"

namespace stage {

class EventDispatcher;

/// Touches and keys that tests and scripts queue for the frames to come, in design points (origin
/// bottom-left, y upwards). Each event is due a number of frames from now; the headless backend
/// hands the due ones to the event dispatcher at the start of each frame, before the frame's
/// updates, in the order they were queued. Main thread only.
class InputQueue {
public:
    /// `afterFrames` 0: at the start of the next frame; 1: the frame after; and so on.
    void touchBegan(int id, const Vec2& location, int afterFrames = 0);
    void touchMoved(int id, const Vec2& location, int afterFrames = 0);
    void touchEnded(int id, const Vec2& location, int afterFrames = 0);
    void touchCancelled(int id, const Vec2& location, int afterFrames = 0);
    void keyReleased(KeyCode code, int afterFrames = 0);

    /// A finger down at `location`, lifted there `holdFrames` (>= 1) frames later.
    void tap(int id, const Vec2& location, int afterFrames = 0, int holdFrames = 1);
    /// A finger down at `from`, one move per frame along the straight line to `to` over `frames`
    /// (>= 1) frames, lifted at `to` in the frame after the last move.
    void swipe(int id, const Vec2& from, const Vec2& to, int afterFrames = 0, int frames = 1);

    /// Hands the events due in this frame to `dispatcher`, then moves on to the next frame.
    void deliverFrame(EventDispatcher& dispatcher);
    size_t pendingCount() const { return _events.size(); }
    /// Forgets every event not yet delivered.
    void clear() { _events.clear(); }

private:
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyReleased };
    struct Event {
        Kind kind;
        int id;
        Vec2 location;
        KeyCode key;
    };
    void queue(int afterFrames, const Event& event);

    /// The frame the next `deliverFrame` serves, counted from the queue's start.
    uint64_t _frame = 0;
    /// By due frame; events due in one frame keep the order they were queued in.
    std::multimap<uint64_t, Event> _events;
};

}  // namespace stage
