#pragma once

#include <memory>
#include <string>

namespace stage {
class KeyValueStore;
}

/// The user's switches and choices: the one piece of state kept between runs, as a compact JSON
/// text under "user_data_vantor" in the engine's key-value store. The global `g_userInfo` lives for
/// the whole run; its users read and write the fields directly and save explicitly.
///
/// Switches are integers where 1 means on and any other value off (the settings popup writes -1
/// for off). Main thread only.
class UserInfo {
public:
    /// The key of the record in the store: "user_data_" and the game's name.
    static std::string storageKey();
    /// The longest record read: a real one is about a hundred bytes.
    static constexpr size_t MAX_RECORD_BYTES = 4096;

    /// A record with the defaults below, not loaded. It reads and writes `store`, or the engine's
    /// store (`KeyValueStore::instance()`) when none is given; a given store must outlive it.
    static std::unique_ptr<UserInfo> create(stage::KeyValueStore* store = nullptr);

    /// Loads the stored record over the current values. No record (or an empty one) changes
    /// nothing. A record that is not a JSON object changes nothing either; it is logged and its
    /// text kept under "user_data_vantor.corrupt" (or ".corrupt.1", ...) beside it, so that the
    /// next save does not lose it. A record longer than `MAX_RECORD_BYTES` is not parsed nor kept
    /// (a copy would double the store): it is logged, changes nothing, and the next save replaces
    /// it. A member of the wrong JSON type is logged and skipped; the others still load.
    void setLocalData();
    /// The record as compact JSON, members in a fixed order (music, sound, vibrate, language,
    /// rate, date); also logged.
    std::string toJson() const;
    /// Writes the whole record under the storage key. False (after a log line from the store)
    /// when the store's file could not be written; the value is then kept for this run only.
    bool saveUserData();
    /// Sets `localDate` to today ("%d-%m-%Y") and saves.
    bool saveLocalDate();
    /// True unless the user has already been sent to rate the app.
    bool avaiableRateApp() const { return rateApp != 1; }

    /// Background music switch.
    int enableMusic = 1;
    /// Sound-effect switch; the game's short vibrations follow it too.
    int enableSound = 1;
    /// Text language: 0 Vietnamese, 1 English, -1 not chosen yet.
    int languageGame = -1;
    /// Vibration switch: kept with the record, nothing in the game changes it.
    int enableVibrate = 1;
    /// A saved date as "%d-%m-%Y", empty until saved.
    std::string localDate;
    /// 1 once the user has been sent to the store page to rate the app.
    int rateApp = 0;

private:
    explicit UserInfo(stage::KeyValueStore* store) : _store(store) {}
    stage::KeyValueStore& store() const;
    /// Keeps an unreadable record's text under the first free aside key.
    void keepAside(const std::string& text, const char* reason) const;

    // The engine's store is looked up only when the record is loaded or saved, so a record that
    // never touches the store (the model's tests) creates no data folder.
    stage::KeyValueStore* _store;
};

/// Created at start-up before the game model; lives until the process ends.
extern std::unique_ptr<UserInfo> g_userInfo;
