/*
 * Reads typed values out of one JSON object and remembers which keys were asked for. The typed
 * reads go through find, which records the key; an absent key then gives the fallback, and a value
 * of the wrong type throws through fail with the object's path in front. Nested objects get a
 * reader with its own record and a longer path. unreadKeys compares the members with the record,
 * so call it after the last read.
 */
#include "Stage/ui/LayoutFields.h"

#include <cmath>
#include <cstdlib>

namespace stage {
namespace {

// Reports through ok instead of throwing, because it does not know the key; the 0 for a bad
// channel is dropped by the callers, which fail first. 256, -1 and 1.5 are all refused.
uint8_t colorChannel(const rapidjson::Value& value, bool& ok) {
    ok = value.IsInt() && value.GetInt() >= 0 && value.GetInt() <= 255;
    return ok ? static_cast<uint8_t>(value.GetInt()) : 0;
}

}  // namespace

LayoutFields::LayoutFields(const rapidjson::Value& object, std::string path) : _object(object), _path(std::move(path)) {}

bool LayoutFields::has(const char* key) const {
    // Does not record the key, so one that is only tested for still turns up in unreadKeys.
    return _object.HasMember(key);
}

const rapidjson::Value* LayoutFields::find(const char* key) {
    // Recorded even when absent, which is harmless: unreadKeys walks the object's own members, not
    // this set.
    _read.insert(key);
    const auto member = _object.FindMember(key);
    return member == _object.MemberEnd() ? nullptr : &member->value;
}

void LayoutFields::fail(const char* key, const std::string& message) const {
    throw Error(_path + "/" + key + ": " + message);
}

std::string LayoutFields::string(const char* key, const std::string& fallback) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    if (!value->IsString()) fail(key, "expected a string");
    // The explicit length keeps a string whole when it has a zero character inside.
    return {value->GetString(), value->GetStringLength()};
}

int LayoutFields::integer(const char* key, int fallback) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    // IsInt also refuses 3.5 and numbers outside the range of int, so GetInt never truncates.
    if (!value->IsInt()) fail(key, "expected an integer");
    return value->GetInt();
}

float LayoutFields::number(const char* key, float fallback) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    if (!value->IsNumber()) fail(key, "expected a number");
    return value->GetFloat();
}

bool LayoutFields::boolean(const char* key, bool fallback) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    if (!value->IsBool()) fail(key, "expected true or false");
    return value->GetBool();
}

Color3B LayoutFields::color3(const char* key, const Color3B& fallback) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    if (!value->IsArray() || value->Size() != 3) fail(key, "expected [r, g, b] with each 0..255");
    // Each call below sets its own flag, so the order in which the arguments are evaluated does
    // not matter.
    bool ok[3];
    const Color3B color(colorChannel((*value)[0], ok[0]), colorChannel((*value)[1], ok[1]),
                        colorChannel((*value)[2], ok[2]));
    if (!ok[0] || !ok[1] || !ok[2]) fail(key, "expected [r, g, b] with each 0..255");
    return color;
}

Color4B LayoutFields::color4(const char* key, const Color4B& fallback) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    const char* expected = "expected [r, g, b] or [r, g, b, a] with each 0..255";
    if (!value->IsArray() || (value->Size() != 3 && value->Size() != 4)) fail(key, expected);
    // The fourth flag starts true because a three-element array never checks an alpha: [255, 0, 0]
    // passes with alpha 255.
    bool ok[4] = {true, true, true, true};
    const uint8_t alpha = value->Size() == 4 ? colorChannel((*value)[3], ok[3]) : 255;
    const Color4B color(colorChannel((*value)[0], ok[0]), colorChannel((*value)[1], ok[1]),
                        colorChannel((*value)[2], ok[2]), alpha);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3]) fail(key, expected);
    return color;
}

Vec2 LayoutFields::vec2(const char* key, const Vec2& fallback, bool allowSingle) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    // A lone 2 becomes (2, 2).
    if (allowSingle && value->IsNumber()) return {value->GetFloat(), value->GetFloat()};
    if (!value->IsArray() || value->Size() != 2 || !(*value)[0].IsNumber() || !(*value)[1].IsNumber()) {
        // fail does not return, so the indexing below sees exactly two numbers.
        fail(key, allowSingle ? "expected a number or [x, y] of numbers" : "expected [x, y] of numbers");
    }
    return {(*value)[0].GetFloat(), (*value)[1].GetFloat()};
}

LayoutLength LayoutFields::length(const rapidjson::Value& value, const std::string& where) const {
    if (value.IsNumber()) return {value.GetFloat(), false};
    if (value.IsString()) {
        const char* text = value.GetString();
        char* end = nullptr;
        // strtof leaves end at text when it finds no number. It also accepts "inf" and "nan",
        // which the isfinite test below turns away.
        const float percent = std::strtof(text, &end);
        // Exactly a number followed by one '%': "50%", "-12.5%".
        if (end != text && end[0] == '%' && end[1] == '\0' && std::isfinite(percent)) return {percent, true};
    }
    throw Error(_path + "/" + where + ": expected a number of points or a percentage such as \"50%\"");
}

std::pair<LayoutLength, LayoutLength> LayoutFields::lengths(const char* key,
                                                            const std::pair<LayoutLength, LayoutLength>& fallback) {
    const rapidjson::Value* value = find(key);
    if (!value) return fallback;
    if (!value->IsArray() || value->Size() != 2) fail(key, "expected [x, y]; each a number or a percentage such as \"50%\"");
    const std::string where(key);
    // The index extends the path, so a bad second element of "size" is reported at ".../size/1".
    return {length((*value)[0], where + "/0"), length((*value)[1], where + "/1")};
}

LayoutFields LayoutFields::object(const char* key) {
    const rapidjson::Value* value = find(key);
    // Unlike the other reads there is no fallback, so an absent key is an error too; past this
    // line value is not null.
    if (!value || !value->IsObject()) fail(key, value ? "expected an object" : "missing");
    return LayoutFields(*value, _path + "/" + key);
}

const rapidjson::Value* LayoutFields::array(const char* key) {
    const rapidjson::Value* value = find(key);
    if (!value) return nullptr;
    if (!value->IsArray()) fail(key, "expected an array");
    return value;
}

std::vector<std::string> LayoutFields::unreadKeys() const {
    std::vector<std::string> keys;
    // Covers this object's own members only; a nested object's keys are in the record of its own
    // reader.
    for (const auto& member : _object.GetObject()) {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        if (!_read.count(key)) keys.push_back(std::move(key));
    }
    return keys;
}

}  // namespace stage
