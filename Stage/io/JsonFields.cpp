/*
 * Reads the members of one JSON object as typed values, falling back when a key is absent and
 * throwing when its value does not fit. The typed reads all go through `find`, which notes the key
 * as asked for, and check the type before taking the value. Nested objects get readers of their
 * own, with a longer path and a separate record of read keys. Readers only point into the parsed
 * document, so it must outlive them unchanged, and `unreadKeys` is meaningful only once the loader
 * has done its reads.
 */
#include "Stage/io/JsonFields.h"

#include <cassert>
#include <cfloat>
#include <cmath>

namespace stage {
namespace {

// Reports through `ok` instead of throwing, so the caller can blame the whole array. Inputs such
// as 256, -1 or 1.5 clear `ok` and give 0; `IsInt` comes first because `GetInt` requires an int.
uint8_t colorChannel(const rapidjson::Value& value, bool& ok) {
    ok = value.IsInt() && value.GetInt() >= 0 && value.GetInt() <= 255;
    return ok ? static_cast<uint8_t>(value.GetInt()) : 0;
}

// Compares as double, so a value such as 1e39 is refused before it is narrowed to float.
bool fitsFloat(const rapidjson::Value& value) {
    return value.IsNumber() && std::fabs(value.GetDouble()) <= FLT_MAX;
}

}  // namespace

JsonFields::JsonFields(const rapidjson::Value& object, std::string path)
    : _object(&object), _path(std::move(path)) {
    // Asserts vanish in builds with NDEBUG, so callers have to check the type themselves.
    assert(object.IsObject() && "JsonFields reads objects: check IsObject() or use object()/objects()");
}

// Does not mark the key as read, so a key that is only tested still shows up in `unreadKeys`.
bool JsonFields::has(const char* key) const {
    return _object->HasMember(key);
}

std::vector<std::string> JsonFields::keys() const {
    std::vector<std::string> names;
    for (const auto& member : _object->GetObject())
        names.emplace_back(member.name.GetString(), member.name.GetStringLength());
    return names;
}

const rapidjson::Value* JsonFields::find(const char* key) {
    // Recorded even when the key is absent; that does no harm, since `unreadKeys` walks only
    // members that exist.
    _read.insert(key);
    const auto member = _object->FindMember(key);
    return member == _object->MemberEnd() ? nullptr : &member->value;
}

// Escapes in a single pass, so the "~" of a new "~1" is not escaped again: key "a/b~c" below
// "/root" gives "/root/a~1b~0c".
std::string JsonFields::pathOf(const std::string& key) const {
    std::string escaped;
    for (char c : key) {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return _path + "/" + escaped;
}

void JsonFields::fail(const std::string& key, const std::string& message) const {
    throw Error(pathOf(key) + ": " + message);
}

std::string JsonFields::string(const char* key, const std::string& fallback) {
    const rapidjson::Value* value = find(key);
    // Only an absent key takes the fallback; an explicit JSON null is present and fails the type
    // check below.
    if (!value) return fallback;
    if (!value->IsString()) fail(key, "expected a string");
    return {value->GetString(), value->GetStringLength()};
}

int JsonFields::integer(const char* key, int fallback, int min, int max) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    // IsInt() is false for whole numbers past what int holds, so no cast below can overflow.
    if (!value->IsInt() || value->GetInt() < min || value->GetInt() > max) {
        // The limits are named unless both are the defaults: a caller passing only min 0 gets
        // "from 0 to 2147483647".
        if (min == INT_MIN && max == INT_MAX) fail(key, "expected an integer");
        fail(key, "expected an integer from " + std::to_string(min) + " to " + std::to_string(max));
    }
    return value->GetInt();
}

float JsonFields::number(const char* key, float fallback) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    if (!fitsFloat(*value)) fail(key, "expected a number");
    return value->GetFloat();
}

bool JsonFields::boolean(const char* key, bool fallback) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    if (!value->IsBool()) fail(key, "expected true or false");
    return value->GetBool();
}

Color3B JsonFields::color3(const char* key, const Color3B& fallback) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    if (!value->IsArray() || value->Size() != 3) fail(key, "expected [r, g, b] with each 0..255");
    // Each channel has its own flag, so one bad channel is not hidden by a good one checked after
    // it.
    bool ok[3];
    const Color3B color(colorChannel((*value)[0], ok[0]), colorChannel((*value)[1], ok[1]),
                        colorChannel((*value)[2], ok[2]));
    if (!ok[0] || !ok[1] || !ok[2]) fail(key, "expected [r, g, b] with each 0..255");
    return color;
}

Color4B JsonFields::color4(const char* key, const Color4B& fallback) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    const char* expected = "expected [r, g, b] or [r, g, b, a] with each 0..255";
    if (!value->IsArray() || (value->Size() != 3 && value->Size() != 4)) fail(key, expected);
    // Starts out true because the fourth flag is written only when an alpha element exists.
    bool ok[4] = {true, true, true, true};
    const uint8_t alpha = value->Size() == 4 ? colorChannel((*value)[3], ok[3]) : 255;
    const Color4B color(colorChannel((*value)[0], ok[0]), colorChannel((*value)[1], ok[1]),
                        colorChannel((*value)[2], ok[2]), alpha);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3]) fail(key, expected);
    return color;
}

Vec2 JsonFields::vec2(const char* key, const Vec2& fallback, bool allowSingle) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    // A single 2 becomes (2, 2). A number too large for float falls through and fails the array
    // test below.
    if (allowSingle && fitsFloat(*value)) return {value->GetFloat(), value->GetFloat()};
    if (!value->IsArray() || value->Size() != 2 || !fitsFloat((*value)[0]) || !fitsFloat((*value)[1])) {
        fail(key, allowSingle ? "expected a number or [x, y] of numbers" : "expected [x, y] of numbers");
    }
    return {(*value)[0].GetFloat(), (*value)[1].GetFloat()};
}

JsonFields JsonFields::object(const char* key) {
    const rapidjson::Value* value = find(key);
    // There is no fallback here. `fail` never returns, so `value` is not null past this line.
    if (!value || !value->IsObject()) fail(key, value ? "expected an object" : "missing");
    return JsonFields(*value, pathOf(key));
}

std::vector<JsonFields> JsonFields::objects(const char* key) {
    std::vector<JsonFields> elements;
    const rapidjson::Value* list = array(key);
    if (!list) return elements;
    const std::string listPath = pathOf(key);
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const std::string path = listPath + "/" + std::to_string(i);
        // Thrown directly because `fail` would treat "children/2" as one key and escape its slash.
        if (!(*list)[i].IsObject()) throw Error(path + ": expected an object");
        elements.emplace_back((*list)[i], path);
    }
    return elements;
}

const rapidjson::Value* JsonFields::array(const char* key) {
    const rapidjson::Value* value = find(key);
    if (!value) return nullptr;
    if (!value->IsArray()) fail(key, "expected an array");
    return value;
}

// Marks the key as read but checks nothing; testing the type is left to the caller.
const rapidjson::Value* JsonFields::value(const char* key) {
    return find(key);
}

std::vector<std::string> JsonFields::unreadKeys() const {
    std::vector<std::string> keys;
    for (const auto& member : _object->GetObject()) {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        // If a loader asks for "tag" and the object holds "tga", the misspelt key is what gets
        // listed.
        if (!_read.count(key)) keys.push_back(std::move(key));
    }
    return keys;
}

}  // namespace stage
