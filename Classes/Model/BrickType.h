#pragma once

/// The seven piece kinds. The values index the game's tables and are what the screens receive.
enum class BrickType : int { I = 0, J = 1, L = 2, O = 3, S = 4, T = 5, Z = 6 };

/// Number of piece kinds; valid kinds are 0 to BRICK_KINDS - 1.
inline constexpr int BRICK_KINDS = 7;
