#include <cstdio>

#include "BaseCode/Platforms/PlatformUtils.h"
#include "Engine/AppLauncher.h"
#include "Stage/backend/sdl/DesktopApp.h"
#include "Stage/host/DesktopHostMethods.h"
#include "Stage/host/HostBridge.h"

// The desktop program: the game in a window, with the platform answers a desktop can give (the
// system language from the user's locale); everything else falls back on the game's defaults.
int main() {
    stage::registerDesktopHostMethods(stage::HostBridge::instance(), PlatformUtils::kClassName);
    AppLauncher launcher;
    const int status = stage::DesktopApp::run(launcher);
    if (status != 0) std::fputs("Vantor: the game could not start (is there a display?)\n", stderr);
    return status;
}
