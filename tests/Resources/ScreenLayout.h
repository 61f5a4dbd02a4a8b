#pragma once

#include <string>

#include "Stage/math/Rect.h"

namespace stage {
class Button;
class Node;
}  // namespace stage

/// A layout file made into a screen the way the game's base screen makes it, so that tests and
/// screenshots see the screens as the player will (the base screen itself comes with the screens).
class ScreenLayout {
public:
    /// The base screen's scale factors, from the view's visible size and the 720 x 1280 design.
    struct Scales {
        /// min(visible width / design width, 1): nodes without a custom property.
        float uniform;
        /// visible width / design width and visible height / design height: nodes marked "scale".
        float fitX;
        float fitY;
    };
    static Scales scales();

    /// Loads `file` and centres it on the visible area: anchor (0.5, 0.5), content size the
    /// visible size, percentages re-run against it; then every node gets the scale its custom
    /// property asks for. Autoreleased; nullptr when the file does not load.
    static stage::Node* load(const std::string& file);

    /// The screens' search for a button by tag: depth first over the children of `parent`; a
    /// button with another tag is not looked into.
    static stage::Button* findButton(stage::Node* parent, int tag);

    /// The node's content box in world space (design points of the screen).
    static stage::Rect worldBox(const stage::Node* node);
};
