#include "Stage/io/KeyValueStore.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "Stage/base/Log.h"
#include "Stage/io/FileUtils.h"
#include "Stage/io/JsonParse.h"

namespace fs = std::filesystem;

namespace stage {
namespace {

/// An advisory lock on a folder, held while it lives. Another game's save holds it only for the
/// few milliseconds of a read and a write, so waiting is bounded: a program that keeps it longer
/// costs this save, never a frozen game.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) {
        _fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (_fd < 0) {
            _problem = "cannot open the data folder " + folder + " (" + std::strerror(errno) + ")";
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(KeyValueStore::LOCK_WAIT_MS);
        while (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
            // A file system without locks still gets the save: losing it would be worse.
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            if (std::chrono::steady_clock::now() > until) {
                _problem = "another program kept the data folder " + folder + " locked for " +
                           std::to_string(KeyValueStore::LOCK_WAIT_MS / 1000) + " s";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~FolderLock() {
        if (_fd >= 0) ::close(_fd);  // lets go of the lock too
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Why the lock is not held; empty when it is (or the file system has none).
    const std::string& problem() const { return _problem; }

private:
    int _fd = -1;
    std::string _problem;
};

std::string serialise(const std::map<std::string, std::string>& values) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : values) {
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

KeyValueStore& KeyValueStore::instance() {
    const std::string& folder = FileUtils::instance().writablePath();
    static KeyValueStore store(folder.empty() ? std::string() : folder + "/store.json");
    return store;
}

KeyValueStore::KeyValueStore(std::string path) : _path(std::move(path)) { load(); }

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

bool KeyValueStore::setString(const std::string& key, const std::string& value) {
    _values[key] = value;
    _changed.insert(key);
    // The file holds settings this run could not read: writing ours would drop them.
    if (_leaveFileUntouched || _path.empty()) return false;
    return save();
}

KeyValueStore::Found KeyValueStore::read(std::map<std::string, std::string>& values, std::string& reason) const {
    FileUtils::ReadFailure failure;
    const std::optional<std::string> text = FileUtils::readRegularFile(_path, MAX_FILE_BYTES, false, failure);
    if (!text) {
        reason = failure.reason;
        return failure.missing ? Found::Nothing : Found::Unreadable;
    }
    rapidjson::Document document;
    const std::optional<std::string> parseError = parseJson(*text, document);
    bool valid = !parseError && document.IsObject();
    if (valid) {
        for (const auto& member : document.GetObject()) valid = valid && member.value.IsString();
    }
    if (!valid) {
        reason = parseError ? *parseError : "not an object of strings";
        return Found::Corrupt;
    }
    for (const auto& member : document.GetObject()) {
        values[std::string(member.name.GetString(), member.name.GetStringLength())] =
            std::string(member.value.GetString(), member.value.GetStringLength());
    }
    return Found::Values;
}

void KeyValueStore::load() {
    if (_path.empty()) return;
    std::string reason;
    switch (read(_values, reason)) {
        case Found::Nothing:
        case Found::Values:
            return;
        case Found::Unreadable:
            _leaveFileUntouched = true;
            STAGE_LOG(LogLevel::Error,
                      "store %s exists but cannot be read (%s); running with defaults in memory and leaving the "
                      "file as it is",
                      _path.c_str(), reason.c_str());
            return;
        case Found::Corrupt:
            moveAside(reason);
            return;
    }
}

void KeyValueStore::moveAside(const std::string& reason) const {
    std::error_code error;
    const std::string aside = freeAsideName();
    fs::rename(_path, aside, error);
    if (error) {
        STAGE_LOG(LogLevel::Error, "store %s is unreadable (%s) and could not be moved to %s (%s); started empty",
                  _path.c_str(), reason.c_str(), aside.c_str(), error.message().c_str());
    } else {
        STAGE_LOG(LogLevel::Error, "store %s is unreadable (%s); moved it to %s and started empty", _path.c_str(),
                  reason.c_str(), aside.c_str());
    }
}

std::string KeyValueStore::freeAsideName() const {
    // An earlier broken store is kept too: never overwrite one that was already moved aside.
    const std::string first = _path + ".corrupt";
    std::string candidate = first;
    std::error_code error;
    for (int n = 1; fs::exists(fs::symlink_status(candidate, error)); ++n) candidate = first + "." + std::to_string(n);
    return candidate;
}

bool KeyValueStore::merge(std::map<std::string, std::string>& merged, std::string& failure) {
    std::string reason;
    switch (read(merged, reason)) {
        case Found::Values:
            break;
        case Found::Unreadable:
            // Something else took the file's place since the start: leave it as it is from now on.
            _leaveFileUntouched = true;
            failure = _path + " cannot be read any more (" + reason + ")";
            return false;
        case Found::Corrupt:
            moveAside(reason);
            merged = _values;
            return true;
        case Found::Nothing:
            merged = _values;
            return true;
    }
    for (const std::string& key : _changed) {
        const std::string& ours = _values.at(key);
        const auto onDisk = merged.find(key);
        const auto rule = _mergeRules.find(key);
        if (onDisk != merged.end() && rule != _mergeRules.end()) {
            onDisk->second = rule->second(onDisk->second, ours);
        } else {
            merged[key] = ours;
        }
    }
    return true;
}

bool KeyValueStore::save() {
    std::error_code error;
    std::string failure;
    const fs::path folder = fs::path(_path).parent_path();
    bool saved = false;
    if (!folder.empty() && !fs::is_directory(folder, error) && !fs::create_directories(folder, error)) {
        failure = "cannot create the data folder " + folder.string() + " (" + error.message() + ")";
    } else {
        const FolderLock lock(folder.empty() ? "." : folder.string());
        std::map<std::string, std::string> merged;
        if (!lock.problem().empty()) {
            failure = lock.problem();
        } else if (merge(merged, failure)) {
            const std::string text = serialise(merged);
            // Never a file the next start would refuse to read.
            if (text.size() > MAX_FILE_BYTES) {
                failure = "the store would be larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
            } else {
                saved = FileUtils::writeFileAtomically(_path, text, &failure);
            }
            if (saved) {
                _values = std::move(merged);
                _changed.clear();
            }
        }
    }
    // Every change saves: a folder that stays unwritable would give a line per change otherwise.
    if (!saved && !_saveFailing) {
        STAGE_LOG(LogLevel::Error, "store: %s; %s not saved, and this run keeps its values in memory",
                  failure.c_str(), _path.c_str());
    }
    _saveFailing = !saved;
#ifdef __EMSCRIPTEN__
    // On the web the file is in memory until the page copies it into the browser's storage
    // (app/web/storage.js); a reload would lose it otherwise.
    if (saved) EM_ASM(if (Module.persistFiles) Module.persistFiles(););
#endif
    return saved;
}

}  // namespace stage
