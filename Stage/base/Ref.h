#pragma once

namespace stage {

/// Intrusive reference count shared by every engine object.
///
/// Lifetime rules:
/// - `new` gives a count of 1, owned by the caller.
/// - A `create()` function calls `autorelease()` before returning, so the caller owns nothing: the
///   object lives until the end of the frame unless someone `retain()`s it (adding a node to a
///   parent does).
/// - `release()` that brings the count to 0 deletes the object at once.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    /// Hands one reference to the autorelease pool, which releases it when it is drained at the
    /// end of the frame. Returns `this` for chaining.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    unsigned _referenceCount = 1;
};

}  // namespace stage
