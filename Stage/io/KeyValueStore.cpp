#include "Stage/io/KeyValueStore.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Stage/base/Log.h"
#include "Stage/io/FileUtils.h"

namespace fs = std::filesystem;

namespace stage {

KeyValueStore& KeyValueStore::instance() {
    static KeyValueStore store(FileUtils::instance().writablePath() + "/store.json");
    return store;
}

KeyValueStore::KeyValueStore(std::string path) : _path(std::move(path)) { load(); }

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

bool KeyValueStore::setString(const std::string& key, const std::string& value) {
    _values[key] = value;
    return save();
}

void KeyValueStore::load() {
    std::error_code error;
    if (!fs::exists(_path, error)) return;
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();

    rapidjson::Document document;
    document.Parse(text.str().c_str(), text.str().size());
    bool valid = !document.HasParseError() && document.IsObject();
    if (valid) {
        for (const auto& member : document.GetObject()) valid = valid && member.value.IsString();
    }
    if (!valid) {
        const char* reason =
            document.HasParseError() ? rapidjson::GetParseError_En(document.GetParseError()) : "not an object of strings";
        const std::string aside = freeAsideName();
        fs::rename(_path, aside, error);
        if (error) {
            STAGE_LOG(LogLevel::Error, "store %s is unreadable (%s) and could not be moved to %s (%s); started empty",
                      _path.c_str(), reason, aside.c_str(), error.message().c_str());
        } else {
            STAGE_LOG(LogLevel::Error, "store %s is unreadable (%s); moved it to %s and started empty", _path.c_str(),
                      reason, aside.c_str());
        }
        return;
    }
    for (const auto& member : document.GetObject()) {
        _values[std::string(member.name.GetString(), member.name.GetStringLength())] =
            std::string(member.value.GetString(), member.value.GetStringLength());
    }
}

std::string KeyValueStore::freeAsideName() const {
    // An earlier broken store is kept too: never overwrite one that was already moved aside.
    const std::string first = _path + ".corrupt";
    std::string candidate = first;
    std::error_code error;
    for (int n = 1; fs::exists(candidate, error); ++n) candidate = first + "." + std::to_string(n);
    return candidate;
}

bool KeyValueStore::save() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : _values) {
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    std::error_code error;
    fs::create_directories(fs::path(_path).parent_path(), error);
    return FileUtils::writeFileAtomically(_path, buffer.GetString());
}

}  // namespace stage
