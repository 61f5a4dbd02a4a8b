/*
 * Fills the empty slots of a platform with a virtual clock and recorders, then hands the whole
 * table to the engine. Plain pointers to the clock and the ads and vibration recorders are noted
 * before their ownership moves away, and the accessors reach the parts through them.
 */
#include "Stage/core/NullPlatform.h"

#include <cassert>

#include "Stage/core/Engine.h"
#include "Stage/core/VirtualClock.h"
#include "Stage/host/AdsRecorder.h"
#include "Stage/host/UrlRecorder.h"
#include "Stage/host/VibrationRecorder.h"

namespace stage {

NullPlatform::NullPlatform(Platform parts) {
    assert(!parts.clock && "NullPlatform: leave the clock empty; the null platform's clock is virtual");
    auto clock = std::make_unique<VirtualClock>();
    // Noted before the move, after which the local pointer is null and the slot only knows the
    // base type.
    _clock = clock.get();
    parts.clock = std::move(clock);
    if (!parts.urlOpener) {
        // The URL slot takes a function rather than an object, so the recorder behind the handler
        // has to be kept alive here.
        _urls = std::make_unique<UrlRecorder>();
        parts.urlOpener = _urls->handler();
    }
    if (!parts.ads) {
        auto ads = std::make_unique<AdsRecorder>();
        _ads = ads.get();
        parts.ads = std::move(ads);
    }
    if (!parts.vibration) {
        auto vibrations = std::make_unique<VibrationRecorder>();
        _vibrations = vibrations.get();
        parts.vibration = std::move(vibrations);
    }
    // Moves the table away, so each slot has to be settled before this.
    Engine::instance().install(std::move(parts));
}

NullPlatform::~NullPlatform() {
    // Before the URL recorder goes: the opener must not keep a handler that points at it.
    Engine::instance().uninstall();
}

UrlRecorder& NullPlatform::urls() {
    assert(_urls && "urls(): the platform was given its own URL opener; ask that one");
    return *_urls;
}

AdsRecorder& NullPlatform::ads() {
    assert(_ads && "ads(): the platform was given its own ads backend; ask that one");
    return *_ads;
}

VibrationRecorder& NullPlatform::vibrations() {
    assert(_vibrations && "vibrations(): the platform was given its own vibration driver; ask that one");
    return *_vibrations;
}

}  // namespace stage
