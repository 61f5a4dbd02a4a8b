#pragma once

#include <memory>
#include <string>

/// The user's switches and choices, kept for the whole run in the global `g_userInfo`.
///
/// Switches are integers where 1 means on and any other value off (the settings popup writes -1
/// for off). Their users read and write the fields directly. Loading and saving the record come
/// with the settings store; until then every run starts from these defaults.
class UserInfo {
public:
    /// A record with the defaults below, not loaded.
    static std::unique_ptr<UserInfo> create();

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
};

/// Created at start-up before the game model; lives until the process ends.
extern std::unique_ptr<UserInfo> g_userInfo;
