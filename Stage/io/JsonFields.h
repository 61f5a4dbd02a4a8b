#pragma once

#include <rapidjson/document.h>

#include <climits>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Stage/math/Color3B.h"
#include "Stage/math/Color4B.h"
#include "Stage/math/Vec2.h"

namespace stage {

/// Typed reads of one JSON object of a resource file (layouts, armature and skeleton files). A
/// value of the wrong type or out of range throws `JsonFields::Error` naming the member as a JSON
/// pointer (such as "/root/children/2/tag"); the file's loader catches it and writes its one error
/// line with the file name. Keys never read are reported by `unreadKeys`, so a loader that wants to
/// can warn about a misspelt key. Internal to Stage: RapidJSON is a private dependency.
class JsonFields {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// `object` must be a JSON object and outlive this reader; `path` is its JSON pointer ("" for
    /// the document).
    JsonFields(const rapidjson::Value& object, std::string path);

    const std::string& path() const { return _path; }
    bool has(const char* key) const;
    /// The names of the object's members, in file order (marks none of them read).
    std::vector<std::string> keys() const;

    std::string string(const char* key, const std::string& fallback);
    /// A whole number from `min` to `max`; anything else (a fraction, a value past the range or
    /// past what `int` holds) is refused, so no caller casts an unchecked number.
    int integer(const char* key, int fallback, int min = INT_MIN, int max = INT_MAX);
    /// Any finite number that fits a float.
    float number(const char* key, float fallback);
    bool boolean(const char* key, bool fallback);
    /// [r, g, b], each 0..255.
    Color3B color3(const char* key, const Color3B& fallback);
    /// [r, g, b] or [r, g, b, a], each 0..255; alpha 255 when left out.
    Color4B color4(const char* key, const Color4B& fallback);
    /// [x, y] of numbers, or one number for both when `allowSingle`.
    Vec2 vec2(const char* key, const Vec2& fallback, bool allowSingle = false);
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
    JsonFields object(const char* key);
    /// The elements of an array of objects, each with its own reader (none when the key is absent);
    /// throws when the value is not an array or an element is not an object.
    std::vector<JsonFields> objects(const char* key);
    /// The elements of an array (nullptr when the key is absent); throws when it is not an array.
    const rapidjson::Value* array(const char* key);
    /// The member's raw value, whatever its type, or nullptr; for values of several forms.
    const rapidjson::Value* value(const char* key);

    /// The keys of this object that no read asked for, in file order.
    std::vector<std::string> unreadKeys() const;

    /// Throws an error about `key` of this object.
    [[noreturn]] void fail(const std::string& key, const std::string& message) const;
    /// The JSON pointer of `key` below this object ("~" and "/" in the key escaped).
    std::string pathOf(const std::string& key) const;

private:
    const rapidjson::Value* find(const char* key);

    const rapidjson::Value* _object;
    std::string _path;
    std::set<std::string> _read;
};

}  // namespace stage
