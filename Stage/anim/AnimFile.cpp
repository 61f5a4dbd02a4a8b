/*
 * Loads and checks input for the animation code, handing failures back as an empty optional.
 * readJson builds on readText, so a file passes through lookup, reading, parsing and a check of
 * the root type, and the first step that fails logs the error and ends the call. parseHexColor and
 * folderOf work on strings alone and log nothing.
 */
#include "Stage/anim/AnimFile.h"

#include "Stage/base/Log.h"
#include "Stage/io/FileUtils.h"
#include "Stage/io/JsonParse.h"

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
    // parseJson hands back an error when parsing fails and an empty result on success.
    if (const auto error = parseJson(*text, document)) {
        STAGE_LOG(LogLevel::Error, "%s: %s: %s", what, file.c_str(), error->c_str());
        return std::nullopt;
    }
    if (!document.IsObject()) {
        STAGE_LOG(LogLevel::Error, "%s: %s does not hold a JSON object", what, file.c_str());
        return std::nullopt;
    }
    return document;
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
            // Shifts the first digit up by one hex place: "80" gives 8 * 16 + 0 = 128, stored
            // below as 128 / 255, about 0.502.
            byte = byte * 16 + value;
        }
        channels[i] = byte / 255.0f;
    }
    return Color4F(channels[0], channels[1], channels[2], channels[3]);
}

std::string folderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    // Keeping the slash lets a caller append a name directly: "anim/hero.json" gives "anim/".
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace stage::anim_file
