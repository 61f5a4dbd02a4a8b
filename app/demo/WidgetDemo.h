#pragma once

#include "Stage/core/Application.h"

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

/// A scene that shows the engine's widgets working together, for the desktop and headless
/// backends alike: a button ("btnTap", tag 1) whose every click changes the label "txtClicks" and
/// fills the loading bar "loadingClicks" by a tenth, an image ("imgHold"), and a text field
/// ("tfName") on a nine-slice panel whose text the label "txtHello" greets. Reads its pictures
/// and font from the game's resources ("res/..."); a font rasterizer and a picture decoder must
/// be installed. Autoreleased, like every `create`.
stage::Scene* buildWidgetDemoScene();

/// The widget demo as an application: its launch puts `buildWidgetDemoScene` on stage, the rest is
/// the base class's (the background stops the frames and pauses the sound).
class WidgetDemoApp : public stage::Application {
public:
    bool onLaunch() override;
};

}  // namespace vantor
