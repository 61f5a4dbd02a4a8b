#include <iostream>

#include "app/DesktopRun.h"
#include "app/ProgramOptions.h"
#ifndef __EMSCRIPTEN__
#include "app/HeadlessRun.h"
#endif

// The vantor program: the game in a window, or headless in virtual time for scripted play.
int main(int argc, char** argv) {
    ProgramOptions options;
    if (const std::optional<int> status = ProgramOptions::parse(argc, argv, options, std::cout, std::cerr))
        return *status;
#ifdef __EMSCRIPTEN__
    // A web page is always the window: the headless run draws through EGL, which browsers lack.
    return DesktopRun::run(options);
#else
    return options.headless ? HeadlessRun::run(options) : DesktopRun::run(options);
#endif
}
