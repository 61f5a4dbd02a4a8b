#pragma once

// The floor the board benchmarks measure against: one read of every cell the board view shows,
// through the model's lookup. Needs `g_logic`.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "Game/View/GUIGame.h"
#include "Model/Utility.h"
#include "Model/World.h"

/// The sum of the kinds of the 21 x 10 visible cells, so that no read can be left out.
inline long long readVisibleCells() {
    long long sum = 0;
    for (int row = 0; row < GUIGame::SHOWN_ROWS; ++row) {
        for (int column = 1; column <= GUIGame::BOARD_COLUMNS; ++column)
            sum += g_logic->getPiece(row * Utility::COLUMNS + column).type;
    }
    return sum;
}

/// Nanoseconds for one read of all 210 visible cells: the best of a few batches.
inline double cellReadFloorNanoseconds() {
    constexpr int kReads = 20000;
    double best = 1e30;
    for (int batch = 0; batch < 7; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(readVisibleCells());
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / kReads);
    }
    return best;
}
