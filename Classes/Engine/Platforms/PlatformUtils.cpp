/*
 * Asks the platform class through the host bridge and turns each optional answer into a plain
 * value, with a default where no answer came. Text queries share callText, while number queries
 * and calls about another app pass their own signature. The store pages bypass the bridge: rateApp
 * and searchApp build several addresses around an encoded term, and openFirst tries them in order.
 * No state is kept between calls.
 */
#include "Engine/Platforms/PlatformUtils.h"

#include <initializer_list>

#include "Framework/Utils/GameLog.h"
#include "Stage/core/Engine.h"
#include "Stage/host/HostBridge.h"
#include "Stage/host/UrlOpener.h"

namespace {

// JNI signatures list the argument types in parentheses and then the return type: `I` is int, `V`
// is void and `Ljava/lang/String;` a string. They must match the Java method exactly for it to be
// found.
constexpr const char* kText = "()Ljava/lang/String;";
constexpr const char* kInt = "()I";
constexpr const char* kTakesPackage = "(Ljava/lang/String;)V";

stage::HostBridge& bridge() {
    return stage::HostBridge::instance();
}

std::string callText(const char* method) {
    return bridge().callStaticString(PlatformUtils::kClassName, method, kText).value_or("");
}

/// Opens the first of `urls` that the system takes; the next one is only a fallback.
bool openFirst(std::initializer_list<std::string> urls) {
    for (const std::string& url : urls) {
        // Stops at the first address accepted, so the order of the list is the order of
        // preference.
        if (stage::UrlOpener::instance().openURL(url)) return true;
    }
    return false;
}

}  // namespace

int PlatformUtils::getSystemLanguage() {
    const auto locale = bridge().callStaticString(kClassName, "getSystemLanguage", kText);
    // The match is exact, so "vi" alone or "vi-VN" gives 1, as does no answer.
    return locale && *locale == "vi_VN" ? 0 : 1;
}

std::string PlatformUtils::getPackageName() {
    return callText("getPackageName");
}

int PlatformUtils::getAppVersionCode() {
    return bridge().callStaticInt(kClassName, "getAppVersionCode", kInt).value_or(0);
}

std::string PlatformUtils::getAppVersionName() {
    const std::string version = callText("getAppVersionName");
    LOG_INFO("version app %s", version.c_str());
    return version;
}

int PlatformUtils::checkAppVersion() {
    return bridge().callStaticInt(kClassName, "checkAppVersion", kInt).value_or(0);
}

std::string PlatformUtils::getDeviceId() {
    return callText("getDeviceID");
}

std::string PlatformUtils::getOSVersion() {
    return callText("getOSVersion");
}

int PlatformUtils::getNetworkConnect() {
    return bridge().callStaticInt(kClassName, "getNetworkConnection", kInt).value_or(-1);
}

bool PlatformUtils::isNetworkConnection() {
    const auto connection = bridge().callStaticInt(kClassName, "getNetworkConnection", kInt);
    // Only an answer of exactly 0 means offline; every other number counts as connected, and so
    // does no answer.
    return !connection || *connection != 0;
}

bool PlatformUtils::isInstallApp(const std::string& package) {
    // `Z` is JNI's code for a boolean result.
    return bridge()
        .callStaticBool(kClassName, "isInstalledApp", "(Ljava/lang/String;)Z", {package})
        .value_or(false);
}

void PlatformUtils::openAnotherApp(const std::string& package) {
    bridge().callStaticVoid(kClassName, "openAnotherApp", kTakesPackage, {package});
}

void PlatformUtils::runFromAnApp(const std::string& package) {
    bridge().callStaticVoid(kClassName, "runFromAnApp", kTakesPackage, {package});
}

void PlatformUtils::linkFromAnApp(const std::string& package) {
    LOG_INFO("calfunc linkApp");
    bridge().callStaticVoid(kClassName, "linkFromAnApp", kTakesPackage, {package});
}

void PlatformUtils::exitGame() {
    stage::Engine::instance().endScene();
}

bool PlatformUtils::rateApp(const std::string& package) {
    if (package.empty()) {
        LOG_ERROR("rateApp: no store package is set for this build (VANTOR_STORE_PACKAGE)");
        return false;
    }
    // A plain package name passes through unchanged, while a character such as "&" is escaped and
    // cannot begin another URL parameter.
    const std::string id = encodeQuery(package);
    if (openFirst({"market://details?id=" + id, "https://play.google.com/store/apps/details?id=" + id}))
        return true;
    LOG_ERROR("rateApp: the store page of %s could not be opened", package.c_str());
    return false;
}

bool PlatformUtils::searchApp(const std::string& query) {
    // The suffix is added after encoding, which would otherwise turn its "&" and "=" into %26 and
    // %3D and make it part of the search text.
    const std::string q = encodeQuery(query) + "&c=apps";
    return openFirst({"https://play.google.com/store/search?q=" + q, "market://search?q=" + q,
                      "https://market.android.com/search?q=" + q});
}

std::string PlatformUtils::encodeQuery(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // Plain char may be signed. Without the cast a byte such as 0xC3 would be negative, fail
        // the range tests by sign and index kHex below its start.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            // The high four bits come first: a space, 0x20, becomes %20, and the two UTF-8 bytes
            // 0xC3 0xA9 become %C3%A9.
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}
