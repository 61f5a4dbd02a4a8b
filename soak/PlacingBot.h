#pragma once

class World;

/// A simple player's choice of where the current piece goes: among every rotation and column that
/// fits where the piece enters, the landing place whose board a fixed evaluation likes best
/// (cleared rows for it; height, holes and uneven columns against it; integer weights, so the
/// choice repeats on every machine). Shared by the model's determinism test and the soak run.
class PlacingBot {
public:
    /// Where to put the piece: rotation 0..3 and the pivot's column 1..10.
    struct Placement {
        int rotation = 0;
        int col = 5;
    };

    /// The best place for `world`'s current piece; rotation 0 and column 5 when none fits.
    static Placement choosePlacement(const World& world);
};
