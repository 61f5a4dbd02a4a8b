#pragma once

#include <string>
#include <vector>

namespace stage {
class DrawNode;
class Node;
}  // namespace stage

/// Dresses a loaded game layout the way the board view and the previews will: cell pictures on
/// the board at the board view's places, side decorations and outlines where a piece ends, the
/// next pieces, the held piece and the texts. For screenshots, until the game screen itself exists.
class BoardPicture {
public:
    /// The board as rows from the top down to row 0, one character per column (10 a row): "." is
    /// empty, "g" a ghost cell, any other letter one piece instance; `kinds` gives each instance's
    /// kind letter (I, J, L, O, S, T, Z) as space-separated pairs: "tT uI" (t is a T, u an I).
    struct Board {
        std::vector<std::string> rows;
        std::string kinds;
    };

    /// Puts the board's cells on "imgBG" of `screen` (a layout made by `ScreenLayout::load`) and
    /// their outlines on `lines`, a line node at the screen's origin; hides "imgRootBoard" and the
    /// button the game hides.
    static void paintBoard(stage::Node* screen, stage::DrawNode* lines, const Board& board);

    /// Shows the three next kinds (first = next) and the held kind (0 for none) as the screen does.
    static void paintPieces(stage::Node* screen, const std::string& next, char held);

    /// Sets a text label of the screen, found by name.
    static void setText(stage::Node* screen, const std::string& name, const std::string& text);
};
