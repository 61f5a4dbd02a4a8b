#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

/// Milliseconds of many frames and the figures read from them: the minimum, percentiles (the
/// median and p99 are what comparisons use) and the maximum.
class FrameTimes {
public:
    void add(double milliseconds) {
        _samples.push_back(milliseconds);
        _sorted = false;
    }
    size_t count() const { return _samples.size(); }
    /// The `percent` percentile (0..100) by the nearest rank; 0 with no samples.
    double percentile(double percent) const {
        if (_samples.empty()) return 0;
        sort();
        const double rank = std::ceil(percent / 100.0 * static_cast<double>(_samples.size()));
        const size_t at =
            static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(_samples.size()))) - 1;
        return _samples[at];
    }
    double min() const { return percentile(0); }
    double median() const { return percentile(50); }
    double p99() const { return percentile(99); }
    double max() const { return percentile(100); }
    /// "median 1.23 ms, p99 2.34, min 1.01, max 3.1 (200 frames)", the samples named `samples`.
    std::string summary(const char* samples = "frames") const {
        char text[160];
        std::snprintf(text, sizeof text, "median %.3f ms, p99 %.3f, min %.3f, max %.3f (%zu %s)", median(),
                      p99(), min(), max(), count(), samples);
        return text;
    }

private:
    void sort() const {
        if (_sorted) return;
        std::sort(_samples.begin(), _samples.end());
        _sorted = true;
    }
    mutable std::vector<double> _samples;
    mutable bool _sorted = true;
};

/// Milliseconds `work` takes.
template <typename Work>
double millisecondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// One side of a comparison: what it runs each round, and where its times go.
struct Side {
    std::function<void()> run;
    FrameTimes* times;
};

/// Runs every side once a round, `rounds` rounds, the side that goes first turning each round, and
/// times every run: a load that changes during the run weighs on all sides alike.
inline void interleave(int rounds, const std::vector<Side>& sides) {
    const size_t count = sides.size();
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < count; ++i) {
            const Side& side = sides[(static_cast<size_t>(round) + i) % count];
            side.times->add(millisecondsOf(side.run));
        }
    }
}

/// One line of the goals table that scripts/bench-desktop.sh gathers: what is measured, the
/// figure, its ratio to the baseline and the target ratio (`atMost`), and whether it holds.
inline void printGoal(const std::string& goal, const std::string& figure, double ratio, double atMost) {
    std::printf("GOAL | %s | %s | %.2fx | <= %.2fx | %s\n", goal.c_str(), figure.c_str(), ratio, atMost,
                ratio <= atMost ? "holds" : "MISSED");
    std::fflush(stdout);
}
