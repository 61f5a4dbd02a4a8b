#pragma once

#include <string>

#include "Stage/math/Color3B.h"
#include "Stage/ui/SlicedPicture.h"
#include "Stage/ui/TextBlock.h"
#include "Stage/ui/Widget.h"

namespace stage {

/// A push button: three pictures (normal, pressed, disabled) and a title drawn centred over them.
/// Touch is on from the start. The pressed picture shows while a finger is down inside, the
/// disabled one while the button is disabled or not bright (each falls back to the normal
/// picture when it was not given). With the press zoom on, the picture and title grow by the zoom
/// scale over 0.05 s while pressed and shrink back over 0.05 s on release; the button's own
/// scale and its touch area stay as they are. The content size is the normal picture's until a
/// size is set (a set size stretches the pictures, in nine slices when slicing is on).
class Button : public Widget {
public:
    static constexpr float kZoomSeconds = 0.05f;

    static Button* create() { return createObject<Button>(); }
    /// A button of the given picture files (found through the search paths); empty names are
    /// left out. nullptr when the normal picture does not load.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");

    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    /// Each false (and that picture empty) when its file is missing or broken; an empty name
    /// clears the picture.
    bool loadTextureNormal(const std::string& file);
    bool loadTexturePressed(const std::string& file);
    bool loadTextureDisabled(const std::string& file);

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _normal.isSliced(); }
    /// The caps of all three pictures.
    void setCapInsets(const CapInsets& insets);

    void setTitleText(const std::string& utf8) { _title.setText(utf8); }
    const std::string& getTitleText() const { return _title.text(); }
    /// A TrueType file found through the search paths.
    void setTitleFontName(const std::string& file) {
        changeTitle([&](TextStyle& s) { s.fontFile = file; });
    }
    const std::string& getTitleFontName() const { return _title.style().fontFile; }
    /// Design points.
    void setTitleFontSize(float size) {
        changeTitle([&](TextStyle& s) { s.fontSize = size; });
    }
    float getTitleFontSize() const { return _title.style().fontSize; }
    void setTitleColor(const Color3B& color) {
        changeTitle([&](TextStyle& s) { s.textColor = Color4B(color, 255); });
    }
    Color3B getTitleColor() const { return _title.style().textColor.rgb(); }
    /// An outline of `size` design points around the title's glyphs.
    void enableTitleOutline(const Color4B& color, float size);
    void disableTitleOutline() {
        changeTitle([](TextStyle& s) { s.outlineSize = 0; });
    }
    /// Moves the title from the button's centre (design points, y upwards).
    void setTitleOffset(const Vec2& offset) { _titleOffset = offset; }
    const Vec2& getTitleOffset() const { return _titleOffset; }
    /// The title's text and style as laid out.
    const TextBlock& getTitle() const { return _title; }

    /// Off by default.
    void setPressZoomEnabled(bool enabled) { _pressZoomEnabled = enabled; }
    bool isPressZoomEnabled() const { return _pressZoomEnabled; }
    /// How much the press zoom adds to the size: 0.1 grows by a tenth.
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }
    /// The zoom the picture and title are drawn at now: 1, or more while pressed.
    float getZoom() const { return _zoom; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

protected:
    void onPressStateChanged() override;

private:
    class ZoomTo;

    template <typename Change>
    void changeTitle(const Change& change) {
        TextStyle style = _title.style();
        change(style);
        _title.setStyle(style);
    }
    bool loadPicture(SlicedPicture& picture, const std::string& file);
    const SlicedPicture& shownPicture() const;

    SlicedPicture _normal, _pressed, _disabled;
    TextBlock _title;
    Vec2 _titleOffset;
    bool _pressZoomEnabled = false;
    float _zoomScale = 0.1f;
    float _zoom = 1.0f;
};

}  // namespace stage
