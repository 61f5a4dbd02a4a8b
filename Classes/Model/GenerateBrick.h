#pragma once

#include <array>
#include <deque>
#include <random>
#include <vector>

#include "Model/BrickType.h"

/// Deals the piece kinds from a shuffled bag of all seven, reshuffled when it is used up.
///
/// The bag's first entry of the very first shuffle is never dealt, so the first bag yields six
/// kinds and every later one all seven. The random source is a Mersenne Twister seeded once from
/// the engine's random device: a run with a fixed engine seed deals the same kinds.
/// Main thread only.
class GenerateBrick {
public:
    /// The one generator of the game, created on first use.
    static GenerateBrick* getInstance();

    /// A generator of its own (replay checks, tests); seeds itself from the engine's random
    /// device like the game's.
    GenerateBrick();

    /// Starts over as if just created: reseeds from the engine's random device, shuffles a new
    /// first bag (whose first entry is again never dealt) and drops the forced kinds. With a fixed
    /// engine seed, the game's one generator then deals what it dealt the last time it started so.
    void restart();

    /// The next kind: a forced one while any are left, else the next from the bag.
    BrickType nextBrick();

    /// Deals `kinds` (values 0..6) before the bag, in this order, replacing any forced kinds not
    /// dealt yet; the bag keeps its place meanwhile. For replays and automated play. Returns false,
    /// logs an error and changes nothing when a value is not a kind.
    bool setForcedKinds(const std::vector<int>& kinds);
    /// Forced kinds not dealt yet.
    size_t forcedKindsLeft() const { return _forced.size(); }
    /// Those kinds (values 0..6), the next first.
    std::vector<int> forcedKinds() const;

private:
    void shuffle();

    /// Index in `_bag` of the kind dealt last.
    int _count = 0;
    std::array<BrickType, BRICK_KINDS> _bag;
    std::mt19937 _engine;
    std::deque<BrickType> _forced;
};
