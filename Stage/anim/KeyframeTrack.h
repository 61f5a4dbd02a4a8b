#pragma once

#include <algorithm>
#include <concepts>
#include <vector>

#include "Stage/math/Color4F.h"
#include "Stage/math/Vec2.h"

namespace stage {

/// How a key blends into the next one.
enum class KeyCurve {
    Linear,   ///< straight-line blend between this key's value and the next key's
    Stepped,  ///< holds this key's value until the next key
};

inline float blendValues(float from, float to, float t) {
    return from + (to - from) * t;
}
inline Vec2 blendValues(const Vec2& from, const Vec2& to, float t) {
    return {blendValues(from.x, to.x, t), blendValues(from.y, to.y, t)};
}
inline Color4F blendValues(const Color4F& from, const Color4F& to, float t) {
    return {blendValues(from.r, to.r, t), blendValues(from.g, to.g, t), blendValues(from.b, to.b, t),
            blendValues(from.a, to.a, t)};
}

/// Values with a `blendValues`; any other value type (names, indexes) only steps.
template <typename V>
concept Blendable = requires(const V& v) {
    blendValues(v, v, 0.5f);
};

/// Keys of one animated value, in time order; both players sample their timelines through it.
/// Before the first key the first value holds, after the last key the last value.
template <typename V>
class KeyframeTrack {
public:
    struct Key {
        float time;  ///< seconds from the start of the animation
        V value;
        KeyCurve curve;
    };

    /// Keys must come in non-decreasing time order (the loaders sort or check them).
    void add(float time, V value, KeyCurve curve) { _keys.push_back({time, std::move(value), curve}); }
    bool empty() const { return _keys.empty(); }
    const std::vector<Key>& keys() const { return _keys; }
    /// Whether the track has a say at `time`: it has keys and the first is not later.
    bool covers(float time) const { return !_keys.empty() && _keys.front().time <= time; }

    /// The value at `time` seconds. The track must not be empty.
    V sample(float time) const {
        // The first key later than `time`; the one before it is the segment's start.
        auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                     [](float t, const Key& key) { return t < key.time; });
        if (next == _keys.begin()) return _keys.front().value;
        if (next == _keys.end()) return _keys.back().value;
        const Key& from = *(next - 1);
        if constexpr (Blendable<V>) {
            if (from.curve == KeyCurve::Linear) {
                const float span = next->time - from.time;
                return blendValues(from.value, next->value, span > 0.0f ? (time - from.time) / span : 1.0f);
            }
        }
        return from.value;
    }

private:
    std::vector<Key> _keys;
};

}  // namespace stage
