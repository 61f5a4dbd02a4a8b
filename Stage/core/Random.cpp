/*
 * Keeps the single random device, built on the first call.
 */
#include "Stage/core/Random.h"

namespace stage {

RandomDevice& random() {
    static RandomDevice device;
    return device;
}

}  // namespace stage
