#include <iostream>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/DesktopRun.h"
#include "app/ProgramOptions.h"
#include "app/StandardDescriptors.h"
#ifndef __EMSCRIPTEN__
#include "app/HeadlessRun.h"
#endif

// The vantor program: the game in a window, or headless in virtual time for scripted play.
int main(int argc, char** argv) {
    StandardDescriptors::reopenClosed();
#ifdef __GLIBC__
    // Large blocks (decoded pictures, picture pages' copies) go back to the system when freed. By
    // default glibc raises this threshold to the size of the first such block freed and keeps the
    // later ones in its heaps, which held 7 MB of the desktop game's peak.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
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
