#include "Stage/core/Platform.h"

#include "Stage/audio/AudioDriver.h"
#include "Stage/core/Clock.h"
#include "Stage/host/AdsBackend.h"
#include "Stage/host/VibrationDriver.h"
#include "Stage/render/PictureDecoder.h"
#include "Stage/ui/FontRasterizer.h"
#include "Stage/ui/TextInput.h"

namespace stage {

// Out of line, where the parts' types are complete.
Platform::Platform() = default;
Platform::~Platform() = default;
Platform::Platform(Platform&&) noexcept = default;
Platform& Platform::operator=(Platform&&) noexcept = default;

}  // namespace stage
