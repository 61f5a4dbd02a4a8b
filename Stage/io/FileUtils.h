#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stage {

/// Finds and reads the game's files. Names are looked up in the search paths, in the order they
/// were added; every search path lies below the resource root ("/" is the root itself). An absolute
/// name is used as it is. Main thread, except the read functions, which workers may call too.
class FileUtils {
public:
    static FileUtils& instance();

    /// The folder the game's run-time files live in (Resources/ of the source tree by default,
    /// or the VANTOR_RESOURCES environment variable).
    void setResourceRoot(const std::string& folder);
    const std::string& resourceRoot() const { return _resourceRoot; }

    /// Appends a folder, relative to the root, to the end of the search list. Adding it twice does
    /// nothing.
    void addSearchPath(const std::string& folder);
    const std::vector<std::string>& searchPaths() const { return _searchPaths; }
    /// Replaces the whole search list (tests put back the list they found).
    void setSearchPaths(std::vector<std::string> folders) {
        _searchPaths = std::move(folders);
        ++_searchGeneration;
    }
    /// Changes whenever the root or the search list does, so callers may keep what a name resolved
    /// to until then.
    uint64_t searchGeneration() const { return _searchGeneration; }

    /// The full path of the first match, or an empty string when the file is in no search path.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

    /// Whole-file reads; empty results (and one log line) for a missing or unreadable file.
    std::optional<std::string> readText(const std::string& name) const;
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name) const;

    /// The folder for files the game writes (the settings store), created on first use.
    const std::string& writablePath();
    void setWritablePath(const std::string& folder);

    /// Writes `contents` to `path` so that a crash leaves either the old file or the new one:
    /// a temporary file beside it, flushed to disk, then renamed over the old one. False when it
    /// fails, after one log line, or with the reason in `*failure` and no line when given.
    static bool writeFileAtomically(const std::string& path, const std::string& contents,
                                    std::string* failure = nullptr);

private:
    FileUtils();

    std::string _resourceRoot;
    std::vector<std::string> _searchPaths;
    uint64_t _searchGeneration = 0;
    std::string _writablePath;
};

}  // namespace stage
