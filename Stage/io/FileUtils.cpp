#include "Stage/io/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Stage/base/Log.h"

#ifndef VANTOR_RESOURCE_DIR
// Taken when the build defines no folder; being relative, it resolves against the working
// directory.
#define VANTOR_RESOURCE_DIR "Resources"
#endif

namespace fs = std::filesystem;

namespace stage {
namespace {

/// The variable's value when it is an absolute path; relative or empty ones do not count, as the
/// desktop's conventions say, since they would land wherever the game was started from.
const char* absolutePathFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

std::string defaultWritablePath() {
    if (const char* xdg = absolutePathFromEnvironment("XDG_DATA_HOME")) return std::string(xdg) + "/vantor";
    if (const char* home = absolutePathFromEnvironment("HOME")) return std::string(home) + "/.local/share/vantor";
    return {};
}

const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool fsyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

FileUtils::FileUtils() {
    const char* env = std::getenv("VANTOR_RESOURCES");
    setResourceRoot(env && *env ? env : VANTOR_RESOURCE_DIR);
}

void FileUtils::setResourceRoot(const std::string& folder) {
    // Absolute, so that a full path handed back is one: a caller that resolves it again (the audio
    // engine does) gets it back unchanged, not looked up a second time below the root.
    std::error_code error;
    _resourceRoot = folder.empty() ? folder : fs::absolute(folder, error).lexically_normal().string();
    if (error) _resourceRoot = folder;
    while (_resourceRoot.size() > 1 && _resourceRoot.back() == '/') _resourceRoot.pop_back();
    ++_searchGeneration;
}

void FileUtils::addSearchPath(const std::string& folder) {
    if (std::find(_searchPaths.begin(), _searchPaths.end(), folder) == _searchPaths.end()) {
        _searchPaths.push_back(folder);
        ++_searchGeneration;
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // Passing an error code keeps `is_regular_file` from throwing: a path that cannot be examined
    // just counts as no match.
    std::error_code error;
    if (name.front() == '/') return fs::is_regular_file(name, error) ? name : std::string();
    // The root is always searched last, so a name given from the root works before any path is added.
    std::vector<std::string> folders = _searchPaths;
    folders.push_back("/");
    for (const auto& folder : folders) {
        // With root "res", folder "ui" and name "a.png" this tries "res/ui/a.png"; folder "/"
        // gives "res/a.png".
        const std::string base = (folder == "/" || folder.empty()) ? _resourceRoot : joinPath(_resourceRoot, folder);
        const std::string candidate = joinPath(base, name);
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

std::optional<std::string> FileUtils::readText(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        STAGE_LOG(LogLevel::Warning, "file not found: %s", name.c_str());
        return std::nullopt;
    }
    ReadFailure failure;
    std::optional<std::string> contents = readRegularFile(path, MAX_GAME_FILE_BYTES, true, failure);
    if (!contents) STAGE_LOG(LogLevel::Warning, "cannot read %s: %s", path.c_str(), failure.reason.c_str());
    return contents;
}

std::optional<std::string> FileUtils::readRegularFile(const std::string& path, size_t limit, bool followLinks,
                                                      ReadFailure& failure) {
    failure = ReadFailure{};
    const auto refuse = [&failure](std::string reason) -> std::optional<std::string> {
        failure.reason = std::move(reason);
        return std::nullopt;
    };
    const std::string tooLarge = "it is larger than " + std::to_string(limit) + " bytes";
    // Looked at before opening: opening a FIFO could block, and opening a device can act on it.
    struct stat before {};
    if ((followLinks ? ::stat(path.c_str(), &before) : ::lstat(path.c_str(), &before)) != 0) {
        // A file on the way where a folder should be: there is no such file either.
        failure.missing = errno == ENOENT || errno == ENOTDIR;
        return refuse(std::strerror(errno));
    }
    if (!S_ISREG(before.st_mode)) return refuse(std::string("it is ") + fileKind(before.st_mode));
    // O_NONBLOCK and the check on the opened file: a FIFO put in its place in between is not
    // waited on, and is refused as well.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (errno == ELOOP && !followLinks) return refuse("it is a symbolic link");
        failure.missing = errno == ENOENT;
        return refuse(std::strerror(errno));
    }
    struct stat opened {};
    std::string contents;
    std::string problem;
    if (::fstat(fd, &opened) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(opened.st_mode)) {
        problem = std::string("it is ") + fileKind(opened.st_mode);
    } else if (static_cast<uint64_t>(opened.st_size) > limit) {
        problem = tooLarge;
    } else {
        contents.reserve(static_cast<size_t>(opened.st_size));
        // One byte past the limit tells a file that grew since the check.
        char chunk[65536];
        while (problem.empty() && contents.size() <= limit) {
            const size_t want = std::min(sizeof chunk, limit + 1 - contents.size());
            const ssize_t n = ::read(fd, chunk, want);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = std::strerror(errno);
            if (n <= 0) break;
            contents.append(chunk, static_cast<size_t>(n));
        }
        if (problem.empty() && contents.size() > limit) problem = tooLarge;
    }
    ::close(fd);
    if (!problem.empty()) return refuse(problem);
    return contents;
}

std::optional<std::vector<uint8_t>> FileUtils::readBytes(const std::string& name) const {
    auto text = readText(name);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

const std::string& FileUtils::writablePath() {
    if (!_writableChosen) {
        setWritablePath(defaultWritablePath());
        if (_writablePath.empty()) {
            STAGE_LOG(LogLevel::Warning,
                      "no data folder: neither XDG_DATA_HOME nor HOME is an absolute path; the settings and the "
                      "best score stay in memory for this run");
        }
    }
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& folder) {
    _writableChosen = true;
    std::error_code error;
    _writablePath = folder.empty() ? std::string() : fs::absolute(folder, error).lexically_normal().string();
    if (error) _writablePath = folder;
    while (_writablePath.size() > 1 && _writablePath.back() == '/') _writablePath.pop_back();
    // Quietly: the store says so, once, when it cannot save there.
    if (!_writablePath.empty()) fs::create_directories(_writablePath, error);
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& contents, std::string* failure) {
    const auto fail = [failure](const std::string& what, const char* reason) {
        const std::string text = what + ": " + reason;
        if (failure) {
            *failure = text;
        } else {
            STAGE_LOG(LogLevel::Error, "%s", text.c_str());
        }
        return false;
    };
    // A fresh name each time, made by the exclusive create: two games saving at once never share
    // one, and whatever another program put in the folder is never opened.
    const std::string pattern = path + ".tmp-XXXXXX";
    std::string temporary = pattern;
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot write " + pattern, std::strerror(errno));
    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    bool flushed = written == contents.size() && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && flushed) {
        flushed = false;
        savedErrno = errno;
    }
    if (!flushed) {
        ::unlink(temporary.c_str());
        return fail("cannot write " + temporary, std::strerror(savedErrno));
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(temporary.c_str());
        return fail("cannot replace " + path, std::strerror(renameErrno));
    }
    // The rename itself lives in the folder; flush it too so it survives a power loss.
    fsyncPath(fs::path(path).parent_path().string(), O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace stage
