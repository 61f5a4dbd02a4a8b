#include "app/DesktopRun.h"

#include <iostream>

#include "BaseCode/Platforms/PlatformUtils.h"
#include "Engine/AppLauncher.h"
#include "Stage/backend/sdl/DesktopApp.h"
#include "Stage/core/Engine.h"
#include "Stage/host/DesktopHostMethods.h"
#include "Stage/host/HostBridge.h"
#include "app/DesktopKeys.h"
#include "app/RunSetup.h"

int DesktopRun::run(const ProgramOptions& options) {
    if (!RunSetup::apply(options)) return 1;
    // The platform answers a desktop can give (the system language from the user's locale);
    // everything else falls back on the game's defaults.
    stage::registerDesktopHostMethods(stage::HostBridge::instance(), PlatformUtils::kClassName);

    AppLauncher launcher;
    launcher.onBeforeViewCreated();
    // Without a display the backend says so in one line.
    std::unique_ptr<stage::DesktopApp> desktop = stage::DesktopApp::open();
    if (!desktop) return 1;
    // After the window: opening it points the data folder at the user's preference folder.
    if (!options.dataDir.empty() && !RunSetup::useDataFolder(options.dataDir)) return 1;

    DesktopKeys keys;
    if (!stage::Engine::instance().launchApplication(launcher)) {
        std::cerr << "vantor: the game did not start\n";
        return 1;
    }
    while (desktop->runOnce()) {
    }
    RunSetup::releaseGame();
    return 0;
}
