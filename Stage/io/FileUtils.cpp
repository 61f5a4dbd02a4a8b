/*
 * Resolves resource names to paths below a root folder, reads whole files and replaces files on
 * disk. A read first walks the search list, and the first folder that holds a regular file of that
 * name wins. Root and search list belong to one shared instance; changing either bumps a
 * generation number, which tells callers to drop the paths they kept. Writing stands apart: it
 * takes a finished path and does not consult the search list.
 */
#include "Stage/io/FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Stage/base/Log.h"

#ifndef VANTOR_RESOURCE_DIR
// Taken when the build defines no folder; being relative, it resolves against the working
// directory.
#define VANTOR_RESOURCE_DIR "Resources"
#endif

namespace fs = std::filesystem;

namespace stage {
namespace {

// A variable set to an empty string counts as unset. With HOME=/home/u and no XDG_DATA_HOME the
// result is /home/u/.local/share/vantor.
std::string defaultWritablePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vantor";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vantor";
    return (fs::temp_directory_path() / "vantor").string();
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
    // Trailing slashes go, so "res//" is kept as "res"; the size test in the loop leaves a lone
    // "/" intact.
    _resourceRoot = folder;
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        STAGE_LOG(LogLevel::Warning, "cannot read %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream contents;
    // An empty file gives an empty string, not nullopt, so callers can tell it from a missing one.
    contents << in.rdbuf();
    return contents.str();
}

std::optional<std::vector<uint8_t>> FileUtils::readBytes(const std::string& name) const {
    auto text = readText(name);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

const std::string& FileUtils::writablePath() {
    // An empty member means no folder is set yet, so one set earlier is not overwritten by the
    // default.
    if (_writablePath.empty()) setWritablePath(defaultWritablePath());
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& folder) {
    _writablePath = folder;
    // Quietly: the store says so, once, when it cannot save there.
    std::error_code error;
    fs::create_directories(_writablePath, error);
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
    // The temporary file sits in the same folder because a rename replaces its target atomically
    // only within one file system.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot write " + temporary, std::strerror(errno));
    size_t written = 0;
    // `write` may take fewer bytes than offered: if 4 of 10 go out, the next pass offers the
    // remaining 6 from offset 4.
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // Flushing before the rename matters: otherwise the new name could reach the disk ahead of its
    // data.
    const bool flushed = written == contents.size() && ::fsync(fd) == 0;
    // `close` and `unlink` may change errno, so the reason is saved first.
    const int savedErrno = errno;
    ::close(fd);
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
