#pragma once

#include <functional>
#include <memory>
#include <string>

namespace stage {

class AdsBackend;
class AudioDriver;
class Clock;
class FontRasterizer;
class KeyboardDriver;
class PictureDecoder;
class VibrationDriver;

/// Everything a backend gives the engine, in one table. A backend fills one and hands it to
/// `Engine::install`, which puts each part in its service; `Engine::uninstall` takes them all out
/// again. No other code sets these services. An empty slot leaves its service without the part:
/// the service then logs and refuses (no sound, no pictures, URLs refused, ...), except the clock,
/// which falls back to the steady clock.
struct Platform {
    Platform();
    ~Platform();
    Platform(Platform&&) noexcept;
    Platform& operator=(Platform&&) noexcept;

    /// The frame clock (`Engine::clock`). Empty: the steady clock.
    std::unique_ptr<Clock> clock;
    /// Decodes picture files for the texture cache, on any thread.
    std::shared_ptr<const PictureDecoder> pictureDecoder;
    /// Turns text into glyph coverage for labels and widgets.
    std::shared_ptr<FontRasterizer> fontRasterizer;
    /// Opens and closes the system keyboard for text fields.
    std::shared_ptr<KeyboardDriver> keyboardDriver;
    /// Decodes and plays sounds for the audio engine.
    std::unique_ptr<AudioDriver> audioDriver;
    /// Opens a URL that `UrlOpener` has checked; true when the system took it.
    std::function<bool(const std::string& url)> urlOpener;
    /// Shows, hides and caches ads for the ads kit.
    std::unique_ptr<AdsBackend> ads;
    /// Runs the vibrations `Device::vibrate` asks for. Empty: they are only logged.
    std::unique_ptr<VibrationDriver> vibration;
    /// The screen's density in dots per inch (> 0); 160 is one pixel per point on a phone.
    float screenDensity = 160.0f;
};

}  // namespace stage
