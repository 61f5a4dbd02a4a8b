#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

/// Runs callbacks after a delay (timeouts) or repeatedly (intervals) on its own scaled time.
///
/// Time comes only from the engine's clock, so the virtual clock of headless runs drives it frame
/// for frame, and time spent in the background is counted by the first tick after the return.
/// Callbacks never run inside `tick`: each one that comes due is posted to the engine's main-thread
/// queue, which runs later in the same frame, after every scheduled update. Main thread only.
///
/// T is the number type of time in seconds: float, double or long double.
template <typename T>
class AsyncTimer {
public:
    using Callback = std::function<void()>;

    /// A new timer, already started.
    static std::unique_ptr<AsyncTimer> create();

    /// Takes the clock reading, sets t to 0 and drops every interval and pending timeout unrun.
    void start();
    /// Advances t by the scaled clock time since the last reading and posts what came due.
    void tick();

    /// Runs `callback` once, on the first tick at which t >= (t of the last tick) + `delay` seconds.
    /// A delay of 0 or less fires on the next tick. Timeouts due on the same tick are posted in
    /// registration order. A timeout cannot be cancelled.
    void setTimeout(T delay, Callback callback);
    /// Runs `callback` every `period` seconds of t, first `period` after the last tick. A tick posts
    /// an interval at most once; after a long gap (the background) the missed runs are skipped, not
    /// replayed. A period of 0 or less runs it on every tick. An interval cannot be cancelled.
    void setInterval(T period, Callback callback);

    /// Scaled seconds since `start`.
    T t() const { return _t; }
    /// Factor applied to measured time (1 by default; 2 runs time twice as fast).
    T time_scale() const { return _timeScale; }
    T& time_scale() { return _timeScale; }

private:
    AsyncTimer() = default;

    struct Timeout {
        T due;
        Callback callback;
    };
    struct Interval {
        T period;
        T due;
        Callback callback;
    };

    void fireIntervals();
    void fireTimeouts();

    std::chrono::nanoseconds _lastReading{0};
    T _timeScale = 1;
    T _t = 0;
    std::vector<Interval> _intervals;
    std::vector<Timeout> _timeouts;
    std::vector<Timeout> _newTimeouts;
};

extern template class AsyncTimer<float>;
extern template class AsyncTimer<double>;
extern template class AsyncTimer<long double>;

/// The game's one timer, created at start-up and ticked first in every frame.
extern std::unique_ptr<AsyncTimer<long double>> g_timer;
