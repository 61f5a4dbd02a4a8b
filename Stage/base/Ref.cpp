/*
 * Counts references with a plain, unsynchronised integer; autorelease leaves the count alone and
 * queues one release for the pool's next drain.
 */
#include "Stage/base/Ref.h"

#include <cassert>

#include "Stage/base/AutoreleasePool.h"

namespace stage {

Ref::~Ref() = default;

void Ref::retain() {
    assert(_referenceCount > 0 && "retain() on an object that was already freed");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release() called more often than retain(): check who owns this object");
    // The object may be gone after this, so no member may be touched.
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

}  // namespace stage
