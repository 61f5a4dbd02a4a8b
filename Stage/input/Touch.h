#pragma once

#include "Stage/math/Vec2.h"

namespace stage {

/// One finger on the screen, from the moment it touches down until it lifts. Locations are in
/// design points, origin bottom-left, y upwards.
class Touch {
public:
    Touch(int id, const Vec2& location)
        : _id(id), _start(location), _previous(location), _location(location) {}

    /// The backend's finger id; the mouse is finger 0.
    int getId() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    /// Where the finger was before the last move (the start location before any move).
    const Vec2& getPreviousLocation() const { return _previous; }
    /// Where the finger touched down.
    const Vec2& getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }

    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id;
    Vec2 _start;
    Vec2 _previous;
    Vec2 _location;
};

}  // namespace stage
