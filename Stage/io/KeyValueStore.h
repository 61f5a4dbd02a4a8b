#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

namespace stage {

/// Strings by key, kept across runs in one JSON file ("store.json" in the writable data folder).
///
/// Every `setString` saves atomically (a fresh temporary file renamed over the old one), so a
/// crash or power loss leaves the old value or the new one, never a broken file.
///
/// Several games may share one data folder (two windows, a window and a scripted run). A save
/// takes an advisory lock on the folder (`flock`), reads the file again, applies on top of it only
/// the keys this run has set, and writes the result, all under the lock: what another run saved
/// meanwhile is kept. A key set by both takes this run's value, unless a merge rule was registered
/// for it (`setMergeRule`), which chooses between the value on disk and this run's. After the save
/// the store holds the merged values.
///
/// The file is read only when it is a regular file of at most `MAX_FILE_BYTES`, not through a
/// symbolic link. A store file that cannot be parsed (nesting deeper than `kJsonMaxDepth`
/// included) is moved aside (to "store.json.corrupt", or "store.json.corrupt.1" and so on when an
/// earlier one is kept there), logged as an error, and the store starts empty. A store file that
/// exists but cannot be read (permissions; a folder, FIFO, device or link in its place; one too
/// large) is not corrupt: it is left where it is, logged once, the store runs on the defaults in
/// memory and never writes the file during this run (`setString` returns false).
///
/// An empty path keeps the store in memory only: nothing is read or written, quietly (whoever
/// chose no folder says so).
class KeyValueStore {
public:
    /// A store file larger than this is refused: the game's own is a few hundred bytes.
    static constexpr size_t MAX_FILE_BYTES = 1u << 20;
    /// How long a save waits for another game's save to let go of the folder's lock.
    static constexpr int LOCK_WAIT_MS = 2000;

    /// Picks the value to keep for a key both the file on disk and this run have set.
    using MergeRule = std::function<std::string(const std::string& onDisk, const std::string& ours)>;

    /// The store of the engine's writable data folder.
    static KeyValueStore& instance();
    /// A store kept in `path`; loads it at once.
    explicit KeyValueStore(std::string path);

    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    bool hasKey(const std::string& key) const { return _values.count(key) != 0; }
    /// Stores and saves; false (value kept in memory only) when the file could not be written.
    /// The first of a run of failed saves logs one line; the rest stay quiet until one succeeds.
    bool setString(const std::string& key, const std::string& value);
    /// How a save settles `key` against a value another run saved meanwhile.
    void setMergeRule(const std::string& key, MergeRule rule) { _mergeRules[key] = std::move(rule); }

    const std::string& path() const { return _path; }
    /// True when the file existed but could not be read, so this run leaves it untouched.
    bool leavesFileUntouched() const { return _leaveFileUntouched; }

private:
    /// What reading the file found.
    enum class Found { Nothing, Values, Corrupt, Unreadable };
    Found read(std::map<std::string, std::string>& values, std::string& reason) const;
    void load();
    bool save();
    /// The file's values with this run's changes on top; false with `failure` set when the file
    /// became unreadable since the start.
    bool merge(std::map<std::string, std::string>& merged, std::string& failure);
    /// Moves an unparsable file aside and says so in one line.
    void moveAside(const std::string& reason) const;
    /// "<path>.corrupt", or the first "<path>.corrupt.N" that does not exist yet.
    std::string freeAsideName() const;

    std::string _path;
    bool _leaveFileUntouched = false;
    /// The last save failed: its line was written, and the next failures stay quiet.
    bool _saveFailing = false;
    std::map<std::string, std::string> _values;
    /// Keys this run has set: the only ones a save puts over what is on disk.
    std::set<std::string> _changed;
    std::map<std::string, MergeRule> _mergeRules;
};

}  // namespace stage
