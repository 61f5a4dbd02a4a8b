#pragma once

#include <array>
#include <cassert>
#include <cstddef>

/// The game's constant tables. All are compile-time constants: they exist before the first frame
/// and nothing can change them.

/// One row of the level table.
struct LevelData {
    /// Fall speed in cells per frame at 60 frames per second. A piece falls one row every
    /// 1 / gravity / 60 seconds.
    double gravity;
    /// Seconds a piece that cannot fall waits before it locks.
    double lockDelay;
};

/// A move of whole cells: x to the right, y upwards. It moves a cell id by x + 12 * y.
struct CellOffset {
    int x;
    int y;
};

/// Row n - 1 belongs to level n. The speeds are single-precision values widened to double, so
/// level 1 falls one row every 0.9998 s rather than every second.
inline constexpr std::array<LevelData, 15> levelTable = {{
    {0.01667f, 0.5},
    {0.021017f, 0.5},
    {0.026977f, 0.5},
    {0.035256f, 0.5},
    {0.04693f, 0.5},
    {0.06361f, 0.5},
    {0.0879f, 0.5},
    {0.1236f, 0.5},
    {0.1775f, 0.5},
    {0.2598f, 0.5},
    {0.388f, 0.5},
    {0.59f, 0.5},
    {0.92f, 0.5},
    {1.46f, 0.5},
    {2.36f, 0.5},
}};

/// Scoring and level-goal tables, indexed by the rows one lock removed (0..4, a T-spin 0..3).
/// Points are multiplied by the level.
inline constexpr std::array<int, 5> lineScore = {0, 100, 300, 500, 800};
inline constexpr std::array<int, 4> tspinScore = {400, 800, 1200, 1600};
inline constexpr std::array<int, 4> miniScore = {100, 200, 200, 200};
inline constexpr std::array<int, 4> b2bScore = {0, 1200, 1800, 2700};
inline constexpr std::array<int, 5> lineGoal = {0, 1, 3, 5, 8};
inline constexpr std::array<int, 4> tspinGoal = {4, 8, 12, 16};

/// Wall kicks tried in order when a piece turns clockwise, one list per starting rotation.
/// `kickTableI` serves the I piece (its first kick re-centres the turned I), `kickTable` all
/// other kinds, the O included.
using KickTable = std::array<std::array<CellOffset, 5>, 4>;
inline constexpr KickTable kickTable = {{
    {{{0, 0}, {-1, 0}, {-1, 1}, {0, -2}, {-1, -2}}},
    {{{0, 0}, {1, 0}, {1, -1}, {0, 2}, {1, 2}}},
    {{{0, 0}, {1, 0}, {1, 1}, {0, -2}, {1, -2}}},
    {{{0, 0}, {-1, 0}, {-1, -1}, {0, 2}, {-1, 2}}},
}};
inline constexpr KickTable kickTableI = {{
    {{{1, 0}, {-2, 0}, {1, 0}, {1, 2}, {-2, -1}}},
    {{{0, -1}, {-1, 0}, {2, 0}, {-1, 2}, {2, -1}}},
    {{{-1, 0}, {2, 0}, {-1, 0}, {2, 1}, {-1, -1}}},
    {{{0, 1}, {-2, 0}, {1, 0}, {-2, 1}, {1, -2}}},
}};

/// Markers of the T-spin corners in `tspinCorners`; the other values (0 and 6) count nothing.
inline constexpr int TSPIN_FRONT_CORNER = 1;
inline constexpr int TSPIN_BACK_CORNER = 2;

/// For each rotation of the T, the marker of each cell around the pivot, [k][l]: k = 0 the row
/// below the pivot, 2 the row above; l = 0 the left column, 2 the right one.
inline constexpr std::array<std::array<std::array<int, 3>, 3>, 4> tspinCorners = {{
    {{{1, 6, 1}, {6, 6, 6}, {2, 0, 2}}},
    {{{2, 6, 1}, {0, 6, 6}, {2, 6, 1}}},
    {{{2, 0, 2}, {6, 6, 6}, {1, 6, 1}}},
    {{{1, 6, 2}, {6, 6, 0}, {1, 6, 2}}},
}};

/// The pivot's neighbourhood, [k][l] = (l - 1, k - 1).
inline constexpr std::array<std::array<CellOffset, 3>, 3> tspinOffsets = {{
    {{{-1, -1}, {0, -1}, {1, -1}}},
    {{{-1, 0}, {0, 0}, {1, 0}}},
    {{{-1, 1}, {0, 1}, {1, 1}}},
}};

/// Entry `index` of a table; an index outside it is a caller's mistake.
template <typename Table>
constexpr const auto& tableAt(const Table& table, int index) {
    assert(index >= 0 && static_cast<size_t>(index) < table.size() && "table index out of range");
    return table[static_cast<size_t>(index)];
}
