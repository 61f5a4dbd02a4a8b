#pragma once

#include <cstddef>
#include <vector>

namespace stage {

class Ref;

/// The one pool of deferred releases. The frame drains it after the main-thread queue, so an object
/// made with `create()` and never retained is freed at that single point, not in the middle of a
/// callback that may still use it. Main thread only.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    /// Releases every object added so far, including the ones added by destructors while draining.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> _objects;
};

}  // namespace stage
