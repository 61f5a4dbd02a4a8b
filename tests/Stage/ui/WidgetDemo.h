#pragma once

namespace stage {
class Scene;
}

namespace vantor {

/// Where the demo's controls sit, in design points of the 720 x 1280 design (y upwards), so a
/// script can click them.
struct WidgetDemoLayout {
    static constexpr float kButtonX = 360, kButtonY = 760;
    static constexpr float kTextFieldX = 360, kTextFieldY = 520;
};

/// A scene of the engine's widgets working together, which the widget tests drive on the desktop
/// and headless backends alike: a button ("btnTap", tag 1) whose every click changes the label "txtClicks" and
/// fills the loading bar "loadingClicks" by a tenth, an image ("imgHold"), and a text field
/// ("tfName") on a nine-slice panel whose text the label "txtHello" greets. Reads its pictures
/// and font from the game's resources ("res/..."); a font rasterizer and a picture decoder must
/// be installed. Autoreleased, like every `create`.
stage::Scene* buildWidgetDemoScene();

}  // namespace vantor
