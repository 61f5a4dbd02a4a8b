#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

/// The opaque payload of every command, UI event and message. It is one of:
/// - empty;
/// - a shared 32-bit integer (`intPayload`), which a receiver may keep;
/// - a small array that lives in the poster's own frame (`borrowedArray`), valid only during the
///   synchronous call: a receiver copies what it needs before it returns.
/// The id that travels with it tells the receiver which one it is.
using Payload = std::shared_ptr<void>;

inline Payload intPayload(int32_t value) { return std::make_shared<int32_t>(value); }

/// The integer of an `intPayload`; `fallback` for an empty payload.
inline int32_t payloadInt(const Payload& payload, int32_t fallback = 0) {
    return payload ? *static_cast<const int32_t*>(payload.get()) : fallback;
}

/// Lends the poster's array without copying or owning it (the deleter does nothing).
template <typename T, size_t N>
Payload borrowedArray(T (&values)[N]) {
    return Payload(static_cast<void*>(values), [](void*) {});
}

/// Element `index` of a borrowed array of T.
template <typename T>
T payloadAt(const Payload& payload, size_t index) {
    return static_cast<const T*>(payload.get())[index];
}
