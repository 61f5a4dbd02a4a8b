#include "Stage/anim/AnimFile.h"

#include <rapidjson/error/en.h>

#include "Stage/base/Log.h"
#include "Stage/io/FileUtils.h"

namespace stage::anim_file {

std::optional<std::string> readText(const std::string& file, const char* what) {
    // FileUtils would log its own warning for a missing file; say it once, as an error, here.
    if (FileUtils::instance().fullPathForFilename(file).empty()) {
        STAGE_LOG(LogLevel::Error, "%s: file not found: %s", what, file.c_str());
        return std::nullopt;
    }
    auto text = FileUtils::instance().readText(file);
    if (!text) STAGE_LOG(LogLevel::Error, "%s: cannot read %s", what, file.c_str());
    return text;
}

std::optional<rapidjson::Document> readJson(const std::string& file, const char* what) {
    auto text = readText(file, what);
    if (!text) return std::nullopt;
    rapidjson::Document document;
    document.Parse(text->c_str(), text->size());
    if (document.HasParseError()) {
        STAGE_LOG(LogLevel::Error, "%s: %s is not valid JSON at offset %zu: %s", what, file.c_str(),
                  document.GetErrorOffset(), rapidjson::GetParseError_En(document.GetParseError()));
        return std::nullopt;
    }
    if (!document.IsObject()) {
        STAGE_LOG(LogLevel::Error, "%s: %s does not hold a JSON object", what, file.c_str());
        return std::nullopt;
    }
    return document;
}

float number(const rapidjson::Value& object, const char* key, float fallback) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsNumber()) return fallback;
    return member->value.GetFloat();
}

std::string string(const rapidjson::Value& object, const char* key, const std::string& fallback) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString()) return fallback;
    return {member->value.GetString(), member->value.GetStringLength()};
}

bool boolean(const rapidjson::Value& object, const char* key, bool fallback) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsBool()) return fallback;
    return member->value.GetBool();
}

const rapidjson::Value* array(const rapidjson::Value& object, const char* key) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsArray()) return nullptr;
    return &member->value;
}

const rapidjson::Value* object(const rapidjson::Value& object, const char* key) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsObject()) return nullptr;
    return &member->value;
}

std::optional<Color4F> parseHexColor(const std::string& text) {
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        int byte = 0;
        for (char digit : text.substr(i * 2, 2)) {
            int value = 0;
            if (digit >= '0' && digit <= '9')
                value = digit - '0';
            else if (digit >= 'a' && digit <= 'f')
                value = digit - 'a' + 10;
            else if (digit >= 'A' && digit <= 'F')
                value = digit - 'A' + 10;
            else
                return std::nullopt;
            byte = byte * 16 + value;
        }
        channels[i] = byte / 255.0f;
    }
    return Color4F(channels[0], channels[1], channels[2], channels[3]);
}

std::string folderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace stage::anim_file
