#pragma once

#include <cstdint>

namespace stage {
class KeyValueStore;
}

/// The best score of all games played, kept in the engine's key-value store under its own key,
/// beside the settings record (whose format it leaves alone). It only ever rises.
class BestScore {
public:
    /// The store key; the value is the score in decimal digits.
    static constexpr const char* STORE_KEY = "best_score_vantor";

    /// The saved best, 0 when none is saved. A stored value that is not a score of decimal digits
    /// logs one line and counts as 0, so the next game's score replaces it.
    static int64_t load(const stage::KeyValueStore& store);

    /// Offers a finished game's score: when it beats the saved best, it becomes the best and is
    /// saved, and the answer is true. A score of 0 or less never does. A failed save is logged by
    /// the store; the new best still counts for this run. When another game on the same data
    /// folder saved a higher best meanwhile, the save keeps that one and the answer is false.
    static bool submit(stage::KeyValueStore& store, int64_t score);
};
