/*
 * Keeps string settings in a map that mirrors one JSON file. Construction loads the file, and each
 * change writes the whole map back through an atomic file write. Loading ends in one of three
 * ways: the values are taken over, a malformed file is renamed aside, or an unreadable one sets a
 * flag that stops setString from saving for the life of the object. Reads are answered from the
 * map and never touch the disk.
 */
#include "Stage/io/KeyValueStore.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "Stage/base/Log.h"
#include "Stage/io/FileUtils.h"
#include "Stage/io/JsonParse.h"

namespace fs = std::filesystem;

namespace stage {
namespace {

/// The whole file, or nothing with `reason` set when it cannot be opened or read through.
std::optional<std::string> readWhole(const std::string& path, std::string& reason) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    // Reads in chunks until fread returns 0, so the size need not be known beforehand and an empty
    // file gives an empty string, not a failure.
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and without it a partial read would pass for the whole file.
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno and so hide the reason for the failed read.
    const int savedErrno = errno;
    std::fclose(file);
    if (failed) {
        reason = std::strerror(savedErrno);
        return std::nullopt;
    }
    return text;
}

}  // namespace

KeyValueStore& KeyValueStore::instance() {
    // Built on the first call, so the writable path is looked up once, at that moment.
    static KeyValueStore store(FileUtils::instance().writablePath() + "/store.json");
    return store;
}

KeyValueStore::KeyValueStore(std::string path) : _path(std::move(path)) { load(); }

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

bool KeyValueStore::setString(const std::string& key, const std::string& value) {
    // Assigned before any check, so getString returns the new value in this run even when the call
    // returns false.
    _values[key] = value;
    // The file holds settings this run could not read: writing ours would drop them.
    if (_leaveFileUntouched) return false;
    return save();
}

void KeyValueStore::load() {
    std::error_code error;
    if (!fs::exists(_path, error)) return;
    std::string readError;
    const std::optional<std::string> text = readWhole(_path, readError);
    if (!text) {
        _leaveFileUntouched = true;
        STAGE_LOG(LogLevel::Error,
                  "store %s exists but cannot be read (%s); running with defaults in memory and leaving the file "
                  "as it is",
                  _path.c_str(), readError.c_str());
        return;
    }

    rapidjson::Document document;
    const std::optional<std::string> parseError = parseJson(*text, document);
    // Parse failure is tested first, so the tree is only looked at when it parsed.
    bool valid = !parseError && document.IsObject();
    if (valid) {
        // All members are checked before one is copied: a single number among the strings rejects
        // the file whole instead of leaving the map half filled.
        for (const auto& member : document.GetObject()) valid = valid && member.value.IsString();
    }
    if (!valid) {
        const char* reason = parseError ? parseError->c_str() : "not an object of strings";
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
        // The explicit lengths keep keys and values that contain a zero byte whole. If a name
        // occurs twice, the later member wins.
        _values[std::string(member.name.GetString(), member.name.GetStringLength())] =
            std::string(member.value.GetString(), member.value.GetStringLength());
    }
}

std::string KeyValueStore::freeAsideName() const {
    // An earlier broken store is kept too: never overwrite one that was already moved aside.
    const std::string first = _path + ".corrupt";
    std::string candidate = first;
    std::error_code error;
    // With "store.json.corrupt" and "store.json.corrupt.1" both present, the loop stops at n = 2
    // and gives "store.json.corrupt.2".
    for (int n = 1; fs::exists(candidate, error); ++n) candidate = first + "." + std::to_string(n);
    return candidate;
}

bool KeyValueStore::save() {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : _values) {
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    std::error_code error;
    std::string failure;
    const fs::path folder = fs::path(_path).parent_path();
    bool saved = false;
    // A bare file name has no parent folder and skips this step. The folder is tested first
    // because create_directories also returns false when it is already there.
    if (!folder.empty() && !fs::is_directory(folder, error) && !fs::create_directories(folder, error)) {
        failure = "cannot create the data folder " + folder.string() + " (" + error.message() + ")";
    } else {
        saved = FileUtils::writeFileAtomically(_path, buffer.GetString(), &failure);
    }
    // Every change saves: a folder that stays unwritable would give a line per change otherwise.
    if (!saved && !_saveFailing) {
        STAGE_LOG(LogLevel::Error, "store: %s; %s not saved, and this run keeps its values in memory",
                  failure.c_str(), _path.c_str());
    }
    // Updated on success too, which re-arms the log: fail, fail, succeed, fail logs the first and
    // the last failure.
    _saveFailing = !saved;
#ifdef __EMSCRIPTEN__
    // On the web the file is in memory until the page copies it into the browser's storage
    // (app/web/storage.js); a reload would lose it otherwise.
    if (saved) EM_ASM(if (Module.persistFiles) Module.persistFiles(););
#endif
    return saved;
}

}  // namespace stage
