#pragma once

#include <rapidjson/document.h>

#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Stage/math/Color3B.h"
#include "Stage/math/Color4B.h"
#include "Stage/math/Size.h"
#include "Stage/math/Vec2.h"
#include "Stage/ui/LayoutInfo.h"

namespace stage {

/// Typed reads of one JSON object of a layout file, for the layout loader. A value of the wrong
/// type throws `LayoutFields::Error` naming where it is (a JSON pointer such as
/// "/root/children/2/tag"), which the loader turns into its one error line. Keys never read are
/// reported by `unreadKeys`, so a misspelt key does not go unnoticed.
class LayoutFields {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// `object` must outlive this reader; `path` is its JSON pointer.
    LayoutFields(const rapidjson::Value& object, std::string path);

    const std::string& path() const { return _path; }
    bool has(const char* key) const;

    std::string string(const char* key, const std::string& fallback);
    int integer(const char* key, int fallback);
    float number(const char* key, float fallback);
    bool boolean(const char* key, bool fallback);
    /// [r, g, b], each 0..255.
    Color3B color3(const char* key, const Color3B& fallback);
    /// [r, g, b] or [r, g, b, a], each 0..255; alpha 255 when left out.
    Color4B color4(const char* key, const Color4B& fallback);
    /// [x, y] of numbers, or one number for both when `allowSingle`.
    Vec2 vec2(const char* key, const Vec2& fallback, bool allowSingle = false);
    /// [x, y] of lengths: each a number of design points or a string such as "50%".
    std::pair<LayoutLength, LayoutLength> lengths(const char* key,
                                                  const std::pair<LayoutLength, LayoutLength>& fallback);
    /// One of the names in `options`, as its value.
    template <typename E>
    E choice(const char* key, std::initializer_list<std::pair<const char*, E>> options, E fallback) {
        const std::string name = string(key, "");
        if (!has(key)) return fallback;
        std::string names;
        for (const auto& [option, value] : options) {
            if (name == option) return value;
            names += std::string(names.empty() ? "" : ", ") + "\"" + option + "\"";
        }
        fail(key, "expected one of " + names);
    }
    /// A nested object, read with its own reader; throws when the key is absent or not an object.
    LayoutFields object(const char* key);
    /// The elements of an array of objects (empty when the key is absent).
    const rapidjson::Value* array(const char* key);

    /// The keys of this object that no read asked for, in file order.
    std::vector<std::string> unreadKeys() const;

    /// Throws an error about `key` of this object.
    [[noreturn]] void fail(const char* key, const std::string& message) const;

private:
    const rapidjson::Value* find(const char* key);
    LayoutLength length(const rapidjson::Value& value, const std::string& where) const;

    const rapidjson::Value& _object;
    std::string _path;
    std::set<std::string> _read;
};

}  // namespace stage
