/*
 * Answers two platform queries from the process environment and `uname`, through callables that
 * read the system anew on each call.
 */
#include "Stage/host/DesktopHostMethods.h"

#include <sys/utsname.h>

#include <cstdlib>

#include "Stage/host/HostBridge.h"

namespace stage {
namespace {

// Part of the registry's lookup key, so a caller's signature must match it character for
// character.
constexpr const char* kTextResult = "()Ljava/lang/String;";

std::string systemLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset: an empty LC_ALL with LANG "en_US.UTF-8" gives
        // "en_US".
        if (!value || !*value) continue;
        const std::string locale = value;
        // "vi_VN.UTF-8@latin" names the language "vi_VN".
        return locale.substr(0, locale.find_first_of(".@"));
    }
    return "C";
}

std::string systemVersion() {
    utsname names{};
    // Empty text is still an answer to the bridge, so the caller's own default does not replace
    // it.
    if (uname(&names) != 0) return "";
    return std::string(names.sysname) + " " + names.release;
}

}  // namespace

void registerDesktopHostMethods(HostBridge& bridge, const std::string& className) {
    bridge.registerStaticMethod(className, "getSystemLanguage", kTextResult,
                                [](const HostBridge::Arguments&) { return HostValue(systemLanguage()); });
    bridge.registerStaticMethod(className, "getOSVersion", kTextResult,
                                [](const HostBridge::Arguments&) { return HostValue(systemVersion()); });
}

}  // namespace stage
