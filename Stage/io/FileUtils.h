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

    /// The most a game file read through `readText` or `readBytes` may hold: the largest the game
    /// ships is under 1 MB, and a picture page of the largest texture is far below this.
    static constexpr size_t MAX_GAME_FILE_BYTES = 64u << 20;

    /// Whole-file reads; empty results (and one log line) for a missing or unreadable file, one
    /// that is not a regular file (a FIFO, a device, a folder) or one larger than
    /// `MAX_GAME_FILE_BYTES`.
    std::optional<std::string> readText(const std::string& name) const;
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name) const;

    /// The folder for files the game writes (the settings store), created on first use: the one
    /// set, else "$XDG_DATA_HOME/vantor", else "$HOME/.local/share/vantor" (each only when the
    /// variable is an absolute path). Empty when there is none: with neither variable usable the
    /// game keeps its saved data in memory, says so in one line, and never falls back on a
    /// shared folder such as the temporary one, where another user could plant files.
    const std::string& writablePath();
    /// Sets the folder (made absolute); an empty `folder` means none: saved data stays in memory.
    void setWritablePath(const std::string& folder);
    /// Whether a folder (or none) was chosen yet, by `setWritablePath` or a first `writablePath`.
    bool hasWritablePath() const { return _writableChosen; }

    /// Why `readRegularFile` gave nothing.
    struct ReadFailure {
        /// There is no such file (nothing is wrong then).
        bool missing = false;
        /// In words, for a log line: "it is a FIFO", "it is larger than 1048576 bytes", ...
        std::string reason;
    };
    /// The bytes of the regular file at `path`, read whole only after checking, on the opened file,
    /// that it is a regular file of at most `limit` bytes: a FIFO, a device, a folder or a socket
    /// is refused at once without blocking or reading, and no read holds more than `limit` + 1
    /// bytes however the file grows. With `followLinks` false a symbolic link is refused too.
    static std::optional<std::string> readRegularFile(const std::string& path, size_t limit, bool followLinks,
                                                      ReadFailure& failure);

    /// Writes `contents` to `path` so that a crash leaves either the old file or the new one: a
    /// temporary file of a fresh, unique name beside it (created exclusively, mode 0600, so no
    /// planted file or link is ever opened), flushed to disk, renamed over the old one, and the
    /// folder flushed. On any failure the temporary file is removed. False when it fails, after
    /// one log line, or with the reason in `*failure` and no line when given.
    static bool writeFileAtomically(const std::string& path, const std::string& contents,
                                    std::string* failure = nullptr);

private:
    FileUtils();

    std::string _resourceRoot;
    std::vector<std::string> _searchPaths;
    uint64_t _searchGeneration = 0;
    std::string _writablePath;
    bool _writableChosen = false;
};

}  // namespace stage
