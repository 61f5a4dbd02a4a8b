#pragma once

#include <string>

/// The game's questions to the phone platform that the engine does not answer itself: the system
/// language, package and version data, network state, other apps, and the store's pages.
///
/// Each bridge operation calls a static method of the app's platform class
/// "com/platforms/PlatformUtils" through the engine's host bridge, by name and JNI signature. A
/// method the platform does not offer is not an error: the operation returns the default its
/// comment names and does nothing else. The store pages go through the engine's URL opener. Main
/// thread only.
class PlatformUtils {
public:
    PlatformUtils() = delete;

    /// The platform class every bridge call goes to.
    static constexpr const char* kClassName = "com/platforms/PlatformUtils";

    /// 0 (Vietnamese) when the system locale is exactly "vi_VN", else 1 (English); 1 when the
    /// platform cannot say.
    static int getSystemLanguage();
    /// The app's package name; "" when unknown.
    static std::string getPackageName();
    /// The app's version code; 0 when unknown.
    static int getAppVersionCode();
    /// The app's version name, also logged; "" when unknown.
    static std::string getAppVersionName();
    /// The platform's verdict on the installed version; 0 when unknown.
    static int checkAppVersion();
    /// The device's identifier; "" when unknown.
    static std::string getDeviceId();
    /// The system's name and version; "" when unknown.
    static std::string getOSVersion();
    /// The kind of network connection, 0 for none; -1 when unknown.
    static int getNetworkConnect();
    /// Whether there is a network connection; true when unknown.
    static bool isNetworkConnection();
    /// Whether the app `package` is installed; false when unknown.
    static bool isInstallApp(const std::string& package);
    /// Opens, starts from this app, or links to the app `package`; nothing when unsupported.
    static void openAnotherApp(const std::string& package);
    static void runFromAnApp(const std::string& package);
    static void linkFromAnApp(const std::string& package);
    /// Takes the game off stage: the engine offers the game no way to end the process itself.
    static void exitGame();

    /// Opens the store page of the app `package` (letters, digits, "_" and "."): the store app's
    /// page first and, only when that cannot be opened, the store's web page. False, with a log
    /// line, when neither opened or the package is empty.
    static bool rateApp(const std::string& package);
    /// Opens the store's search for apps matching `query` (any text; it is URL-encoded): the web
    /// search first, then the store app's, then the legacy store site's, each only when the one
    /// before could not be opened. False when none opened.
    static bool searchApp(const std::string& query);

    /// `text` percent-encoded for a URL query: every byte but ASCII letters, digits and "-._~".
    static std::string encodeQuery(const std::string& text);
};
