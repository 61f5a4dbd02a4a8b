#pragma once

#include <string>

namespace stage {

class HostBridge;

/// Registers on `bridge` the methods of the game's platform class `className` that a desktop can
/// answer; every other method stays missing, so the game's defaults apply:
/// - "getSystemLanguage" "()Ljava/lang/String;": the process locale in "vi_VN" form, from the first
///   of LC_ALL, LC_MESSAGES and LANG that is set (the order in which POSIX consults them), without
///   its codeset or modifier; "C" when none is set.
/// - "getOSVersion" "()Ljava/lang/String;": the system's name and release, as "Linux 6.1.0".
/// Headless runs register none of these, so that the machine they run on cannot change them.
void registerDesktopHostMethods(HostBridge& bridge, const std::string& className);

}  // namespace stage
