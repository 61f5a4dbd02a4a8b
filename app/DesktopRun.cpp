#include "app/DesktopRun.h"

#include <cstdlib>
#include <iostream>

#include "Engine/Platforms/PlatformUtils.h"
#include "Stage/backend/sdl/DesktopApp.h"
#include "Stage/core/Engine.h"
#include "Stage/host/DesktopHostMethods.h"
#include "Stage/host/HostBridge.h"
#include "app/RunSetup.h"

int DesktopRun::run(const ProgramOptions& options) {
    std::unique_ptr<DesktopRun> game = start(options);
    if (!game) return 1;
    // In a browser this never returns: the page's frames run the game from then on.
    game->desktop().runUntilClosed();
    return 0;
}

std::unique_ptr<DesktopRun> DesktopRun::start(const ProgramOptions& options) {
    if (!RunSetup::apply(options)) return nullptr;
    // The platform answers a desktop can give (the system language from the user's locale);
    // everything else falls back on the game's defaults.
    stage::registerDesktopHostMethods(stage::HostBridge::instance(), PlatformUtils::kClassName);

#ifndef __EMSCRIPTEN__
    // Asked of the environment first: the video libraries probed without a display print lines
    // of their own before the backend's. (A web page is its own display.)
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        std::cerr
            << "vantor: no display to open a window on (DISPLAY is not set); --headless plays without one\n";
        return nullptr;
    }
#endif
    // Before the window: opening it points the data folder at the user's preference folder only
    // when none was given.
    if (!options.dataDir.empty()) RunSetup::useDataFolder(options.dataDir);
    std::unique_ptr<DesktopRun> game(new DesktopRun());
    game->_launcher.onBeforeViewCreated();
    // Without a display the backend says so in one line.
    game->_desktop = stage::DesktopApp::open();
    if (!game->_desktop) return nullptr;

    game->_keys = std::make_unique<DesktopKeys>();
    if (!stage::Engine::instance().launchApplication(game->_launcher)) {
        std::cerr << "vantor: the game did not start\n";
        return nullptr;
    }
    return game;
}

DesktopRun::~DesktopRun() {
    _keys.reset();
    if (_desktop) RunSetup::releaseGame();
}

bool DesktopRun::runOnce() {
    return _desktop->runOnce();
}
