#pragma once

#include "Stage/core/RandomDevice.h"

namespace stage {

/// The process's one random device (`Engine::random()` is the same one), for code that needs a
/// random number and nothing else of the engine. Main thread.
RandomDevice& random();

}  // namespace stage
