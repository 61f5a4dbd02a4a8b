#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

/// The payload of every command, UI event and message: a small value the receiver reads by kind.
/// It is one of
/// - none: `Payload{}`;
/// - one 32-bit integer: `intPayload`, read with `payloadInt`;
/// - a list of 32-bit integers: `borrowedArray` of an `int32_t` array (or `ofList`), read with
///   `payloadAt<int32_t>`;
/// - a list of 64-bit integers: the same from `int64_t` values, read with `payloadAt<int64_t>`.
///
/// A payload owns its values, so a receiver may keep it for as long as it likes. Copies are cheap:
/// up to `kInlineValues` values live inside the payload (no allocation, none for an empty or
/// one-int payload either); a longer list lives in one immutable buffer that copies share.
///
/// Reading a payload as a kind it is not is a programming error: the accessors assert with the
/// read to use instead. Where asserts are compiled out, such a read gives 0 (or the fallback).
class Payload {
public:
    enum class Kind : uint8_t { None, Int32, Int32List, Int64List };
    /// Values a payload holds without allocating.
    static constexpr size_t kInlineValues = 4;

    /// No value.
    Payload() = default;

    /// One 32-bit integer.
    static Payload ofInt(int32_t value) {
        Payload payload;
        payload._kind = Kind::Int32;
        payload._count = 1;
        payload._inline[0] = value;
        return payload;
    }

    /// A copy of `values` as a list of T (int32_t or int64_t). An empty list is a list of no values,
    /// not an empty payload.
    template <typename T>
    static Payload ofList(std::span<const T> values) {
        static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>,
                      "a payload list holds int32_t or int64_t values");
        Payload payload;
        payload._kind = std::is_same_v<T, int32_t> ? Kind::Int32List : Kind::Int64List;
        if (values.size() <= kInlineValues) {
            payload._count = static_cast<uint8_t>(values.size());
            for (size_t i = 0; i < values.size(); ++i) payload._inline[i] = values[i];
        } else {
            payload._spilled = std::make_shared<const std::vector<int64_t>>(values.begin(), values.end());
        }
        return payload;
    }

    Kind kind() const { return _kind; }
    /// True for the payload of no value.
    bool empty() const { return _kind == Kind::None; }
    /// True when the payload holds a value (one int or a list, even an empty list).
    explicit operator bool() const { return !empty(); }
    /// Number of values: 0 for none, 1 for one int, the length of a list.
    size_t size() const { return _spilled ? _spilled->size() : _count; }

    /// The int of a one-int payload; `fallback` for an empty one.
    int32_t asInt(int32_t fallback) const {
        if (_kind == Kind::Int32) return static_cast<int32_t>(_inline[0]);
        assert(_kind == Kind::None &&
               "payloadInt reads one int: read a list by payloadAt<int32_t> or payloadAt<int64_t>");
        return fallback;
    }

    /// Element `index` of a list of T.
    template <typename T>
    T at(size_t index) const {
        static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>,
                      "a payload list holds int32_t or int64_t values");
        if constexpr (std::is_same_v<T, int32_t>) {
            assert(_kind == Kind::Int32List &&
                   "not an int32_t list: read one int by payloadInt, int64_t values by payloadAt<int64_t>");
            if (_kind != Kind::Int32List) return 0;
        } else {
            assert(_kind == Kind::Int64List &&
                   "not an int64_t list: read one int by payloadInt, int32_t values by payloadAt<int32_t>");
            if (_kind != Kind::Int64List) return 0;
        }
        assert(index < size() && "payloadAt reads past the end of the list: check payload.size() first");
        if (index >= size()) return 0;
        return static_cast<T>(_spilled ? (*_spilled)[index] : _inline[index]);
    }

    /// Same kind and same values.
    friend bool operator==(const Payload& a, const Payload& b) {
        if (a._kind != b._kind || a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a.raw(i) != b.raw(i)) return false;
        }
        return true;
    }

private:
    int64_t raw(size_t index) const { return _spilled ? (*_spilled)[index] : _inline[index]; }

    Kind _kind = Kind::None;
    /// Values in `_inline`; unused once the list has spilled.
    uint8_t _count = 0;
    /// Both list kinds are kept widened to 64 bits; an int32_t list narrows back exactly.
    std::array<int64_t, kInlineValues> _inline{};
    /// Lists longer than `kInlineValues`, shared by every copy and never written after creation.
    std::shared_ptr<const std::vector<int64_t>> _spilled;
};

inline Payload intPayload(int32_t value) { return Payload::ofInt(value); }

/// A list payload holding a copy of the poster's array of int32_t or int64_t; the array may go out of
/// scope as soon as this returns.
template <typename T, size_t N>
Payload borrowedArray(const T (&values)[N]) {
    return Payload::ofList<T>(std::span<const T>(values, N));
}

/// The integer of an `intPayload`; `fallback` for an empty payload.
inline int32_t payloadInt(const Payload& payload, int32_t fallback = 0) { return payload.asInt(fallback); }

/// Element `index` of a list payload of T (int32_t or int64_t).
template <typename T>
T payloadAt(const Payload& payload, size_t index) {
    return payload.at<T>(index);
}
