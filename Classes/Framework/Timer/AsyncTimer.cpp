/*
 * Keeps a scaled time `_t` that each tick advances by the clock's progress, then posts callbacks
 * that have come due to the main-thread queue, intervals before timeouts. start() takes the
 * reading from which the first tick measures, so create() calls it before handing the timer out.
 */
#include "Framework/Timer/AsyncTimer.h"

#include <algorithm>
#include <iterator>

#include "Stage/core/Clock.h"
#include "Stage/core/MainThread.h"
#include "Stage/core/MainThreadQueue.h"

std::unique_ptr<AsyncTimer<long double>> g_timer;

namespace {

std::chrono::nanoseconds clockReading() {
    return stage::MainThread::clock().now();
}

// The timer never waits for a callback and never runs one inside its own list handling.
void post(std::function<void()> callback) {
    stage::MainThread::queue().post([callback = std::move(callback)] { callback(); });
}

}  // namespace

template <typename T>
std::unique_ptr<AsyncTimer<T>> AsyncTimer<T>::create() {
    std::unique_ptr<AsyncTimer> timer(new AsyncTimer());
    timer->start();
    return timer;
}

template <typename T>
void AsyncTimer<T>::start() {
    _lastReading = clockReading();
    _t = 0;
    _intervals.clear();
    _timeouts.clear();
    _newTimeouts.clear();
}

template <typename T>
void AsyncTimer<T>::tick() {
    const std::chrono::nanoseconds now = clockReading();
    const T seconds = static_cast<T>((now - _lastReading).count()) / static_cast<T>(1'000'000'000);
    _lastReading = now;
    // The scale applies to the step, not the total, so changing it leaves time already counted as
    // it was.
    _t += seconds * _timeScale;
    fireIntervals();
    fireTimeouts();
}

template <typename T>
void AsyncTimer<T>::setTimeout(T delay, Callback callback) {
    // Due times count from `_t` as of the last tick, not from the clock's present reading.
    _newTimeouts.push_back({_t + delay, std::move(callback)});
}

template <typename T>
void AsyncTimer<T>::setInterval(T period, Callback callback) {
    _intervals.push_back({period, _t + period, std::move(callback)});
}

template <typename T>
void AsyncTimer<T>::fireIntervals() {
    for (Interval& interval : _intervals) {
        if (interval.due > _t) continue;
        post(interval.callback);
        const T step = std::max(interval.period, T(0));
        interval.due += step;
        // Missed periods are not made up: with period 1, due 1 and `_t` 3.5, one call is posted,
        // due becomes 2, then 4.5.
        if (interval.due <= _t) interval.due = _t + step;
    }
}

template <typename T>
void AsyncTimer<T>::fireTimeouts() {
    if (_timeouts.empty() && _newTimeouts.empty()) return;
    std::move(_newTimeouts.begin(), _newTimeouts.end(), std::back_inserter(_timeouts));
    _newTimeouts.clear();
    // The stable partition keeps due callbacks in their order of adding, even where a later one
    // had the earlier due time.
    const auto firstPending = std::stable_partition(_timeouts.begin(), _timeouts.end(),
                                                    [this](const Timeout& timeout) { return timeout.due <= _t; });
    for (auto it = _timeouts.begin(); it != firstPending; ++it) post(std::move(it->callback));
    _timeouts.erase(_timeouts.begin(), firstPending);
}

// The member templates are defined in this source file, so the types used elsewhere need
// instantiating here to link.
template class AsyncTimer<float>;
template class AsyncTimer<double>;
template class AsyncTimer<long double>;
