#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <string_view>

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

/// Animations registered at start-up: name, armature data file, texture-atlas data file.
inline constexpr std::array<std::array<std::string_view, 3>, 1> resource = {{
    {"efxLogoStudio", "armature/LogoStudio/Logo33_ske.json", "armature/LogoStudio/Logo33_tex.json"},
}};

/// Images the loading screen preloads, in this order.
inline constexpr std::array<std::string_view, 34> res = {
    "res/Room/J.png",
    "res/Room/shadowO.png",
    "res/Room/shadowZ.png",
    "res/Room/1_0036_Rectangle-1-copy-5.png",
    "res/Room/I.png",
    "res/Room/disHold.png",
    "res/Room/shadowL.png",
    "res/Room/Z.png",
    "res/Room/L.png",
    "res/Room/shadowI.png",
    "res/Room/O.png",
    "res/Room/shadowJ.png",
    "res/Room/1_0001_Group-6.png",
    "res/Room/1_0003_Rectangle-3-copy.png",
    "res/Room/hold.png",
    "res/Room/1_0002_Rectangle-4-copy-4.png",
    "res/Room/shadowS1.png",
    "res/Room/1_0024_Group-7.png",
    "res/Room/1_0014_Rectangle-4-copy-4.png",
    "res/Room/T.png",
    "res/Room/shadowS.png",
    "res/Room/2.png",
    "res/Room/S.png",
    "res/Room/3.png",
    "res/Room/G.png",
    "res/Room/1.png",
    "res/Room/shadowT.png",
    "res/Loading/v_0003_Rectangle-2-copy-3.png",
    "res/Loading/background.png",
    "res/Loading/v_0002_PUZZLE.png",
    "res/Loading/v_0001_Rectangle-1.png",
    "res/Loading/v_0000_Rectangle-1.png",
    "res/Default/Button_Disable.png",
    "armature/LogoStudio/Logo33_tex.png",
};

/// Sounds the audio manager preloads at start-up, in this order. "sound/line-remove.mp3", which
/// the game also plays, is not among them.
inline constexpr std::array<std::string_view, 10> sounds = {
    "sound/ButtonClick.mp3",  "sound/VantorA.mp3", "sound/VantorB.mp3", "sound/gameover.mp3",
    "sound/block-rotate.mp3", "sound/pause.mp3",   "sound/select.mp3",  "sound/force-hit.mp3",
    "sound/slow-hit.mp3",     "sound/whoosh.mp3",
};

/// Width and height in points.
struct ResolutionSize {
    float width;
    float height;
};

/// The design resolution of every screen: portrait, 720 x 1280 points.
inline constexpr ResolutionSize designResolutionSize = {720.0f, 1280.0f};

/// The game's name in lower case: the suffix of the settings record's storage key.
inline constexpr std::string_view gameName = "vantor";
