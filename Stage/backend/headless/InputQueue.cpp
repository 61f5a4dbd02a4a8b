/*
 * Keeps input in a multimap under the absolute number of the frame it is due in. The touch and key
 * methods turn a delay into such a number through queue(), and tap and swipe queue their whole
 * gesture at once with them. deliverFrame takes out what is due, advances _frame and dispatches,
 * so it must run once per frame for the delays to mean frames.
 */
#include "Stage/backend/headless/InputQueue.h"

#include <cassert>

#include "Stage/input/EventDispatcher.h"

namespace stage {

void InputQueue::queue(int afterFrames, const Event& event) {
    assert(afterFrames >= 0 && "input can only be queued for frames to come");
    // With _frame at 10, a delay of 2 is stored under 12 and goes out in the third deliverFrame
    // from now.
    _events.emplace(_frame + static_cast<uint64_t>(afterFrames), event);
}

void InputQueue::touchBegan(int id, const Vec2& location, int afterFrames) {
    queue(afterFrames, {Kind::TouchBegan, id, location, KeyCode::None});
}

void InputQueue::touchMoved(int id, const Vec2& location, int afterFrames) {
    queue(afterFrames, {Kind::TouchMoved, id, location, KeyCode::None});
}

void InputQueue::touchEnded(int id, const Vec2& location, int afterFrames) {
    queue(afterFrames, {Kind::TouchEnded, id, location, KeyCode::None});
}

void InputQueue::touchCancelled(int id, const Vec2& location, int afterFrames) {
    queue(afterFrames, {Kind::TouchCancelled, id, location, KeyCode::None});
}

// The id and the location are fillers; delivery reads only the key code.
void InputQueue::keyReleased(KeyCode code, int afterFrames) {
    queue(afterFrames, {Kind::KeyReleased, 0, Vec2::zero(), code});
}

void InputQueue::tap(int id, const Vec2& location, int afterFrames, int holdFrames) {
    assert(holdFrames >= 1 && "a tap lifts its finger in a later frame");
    touchBegan(id, location, afterFrames);
    touchEnded(id, location, afterFrames + holdFrames);
}

void InputQueue::swipe(int id, const Vec2& from, const Vec2& to, int afterFrames, int frames) {
    assert(frames >= 1 && "a swipe moves over at least one frame");
    touchBegan(id, from, afterFrames);
    // Starts at 1 because touchBegan already covers `from`. With 4 frames the moves lie at 0.25,
    // 0.5, 0.75 and 1 of the way, and the finger lifts in frame 5 after the start.
    for (int step = 1; step <= frames; ++step) {
        touchMoved(id, from.lerp(to, static_cast<float>(step) / static_cast<float>(frames)),
                   afterFrames + step);
    }
    touchEnded(id, to, afterFrames + frames + 1);
}

void InputQueue::deliverFrame(EventDispatcher& dispatcher) {
    // Taken out before dispatching: a listener may queue more input, even for this very frame's
    // successors, while the walk runs.
    std::multimap<uint64_t, Event> due;
    due.insert(_events.begin(), _events.upper_bound(_frame));
    _events.erase(_events.begin(), _events.upper_bound(_frame));
    // Advanced before dispatching, so delays a listener gives count from the next frame: during
    // frame 7, a delay of 0 means frame 8 and a delay of 1 means frame 9.
    ++_frame;
    // A listener that calls clear() here drops only later input; the events in `due` still go out.
    for (const auto& [frame, event] : due) {
        switch (event.kind) {
            case Kind::TouchBegan:
                dispatcher.dispatchTouchBegan(event.id, event.location);
                break;
            case Kind::TouchMoved:
                dispatcher.dispatchTouchMoved(event.id, event.location);
                break;
            case Kind::TouchEnded:
                dispatcher.dispatchTouchEnded(event.id, event.location);
                break;
            case Kind::TouchCancelled:
                dispatcher.dispatchTouchCancelled(event.id, event.location);
                break;
            case Kind::KeyReleased:
                dispatcher.dispatchKeyReleased(event.key);
                break;
        }
    }
}

}  // namespace stage
