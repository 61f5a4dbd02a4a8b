#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace stage {

/// Per-object updates at a fixed interval, run once per frame in the order they were scheduled.
///
/// A target is any stable address (usually the object itself) and has at most one update.
/// An interval of 0 runs the update every frame with the frame's dt; a positive interval runs it
/// when that much time has gathered, passing the gathered time. Updates may schedule and unschedule
/// freely: the frame walks a copy, and an update unscheduled during the frame does not run after.
class Scheduler {
public:
    using Update = std::function<void(float dt)>;

    /// Replaces the target's update if it already has one.
    void schedule(const void* target, Update update, float interval = 0.0f, bool paused = false);
    void unschedule(const void* target);
    bool isScheduled(const void* target) const;
    void setPaused(const void* target, bool paused);

    /// Runs every due update; called by the engine's frame.
    void update(float dt);

private:
    struct Entry {
        const void* target;
        Update update;
        float interval;
        float elapsed = 0.0f;
        bool paused;
        bool cancelled = false;
    };
    std::vector<std::shared_ptr<Entry>>::const_iterator find(const void* target) const;

    std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace stage
