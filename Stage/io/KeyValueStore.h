#pragma once

#include <map>
#include <string>

namespace stage {

/// Strings by key, kept across runs in one JSON file ("store.json" in the writable data folder).
///
/// Every `setString` saves the whole store atomically, so a crash or power loss leaves the old
/// value or the new one, never a broken file. A store file that cannot be parsed (nesting deeper
/// than `kJsonMaxDepth` included) is moved aside (to "store.json.corrupt", or
/// "store.json.corrupt.1" and so on when an earlier one is kept there), logged as an error, and
/// the store starts empty. A store file that exists but cannot be read (permissions, a folder in
/// its place) is not corrupt: it is left where it is, logged once, the store runs on the defaults
/// in memory and never writes the file during this run (`setString` returns false).
class KeyValueStore {
public:
    /// The store of the engine's writable data folder.
    static KeyValueStore& instance();
    /// A store kept in `path`; loads it at once.
    explicit KeyValueStore(std::string path);

    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    bool hasKey(const std::string& key) const { return _values.count(key) != 0; }
    /// Stores and saves; false (value kept in memory only) when the file could not be written.
    /// The first of a run of failed saves logs one line; the rest stay quiet until one succeeds.
    bool setString(const std::string& key, const std::string& value);

    const std::string& path() const { return _path; }
    /// True when the file existed but could not be read, so this run leaves it untouched.
    bool leavesFileUntouched() const { return _leaveFileUntouched; }

private:
    void load();
    bool save();
    /// "<path>.corrupt", or the first "<path>.corrupt.N" that does not exist yet.
    std::string freeAsideName() const;

    std::string _path;
    bool _leaveFileUntouched = false;
    /// The last save failed: its line was written, and the next failures stay quiet.
    bool _saveFailing = false;
    std::map<std::string, std::string> _values;
};

}  // namespace stage
