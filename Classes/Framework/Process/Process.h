#pragma once

/// A delayed action, advanced once per frame by its container.
class Process {
public:
    virtual ~Process() = default;
    /// Counts one frame of `dt` seconds.
    virtual void update(float dt) = 0;
    virtual bool isFinished() const { return _finished; }

protected:
    bool _finished = false;
};
