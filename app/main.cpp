#include <iostream>

#include "app/DesktopRun.h"
#include "app/HeadlessRun.h"
#include "app/ProgramOptions.h"

// The vantor program: the game in a window, or headless in virtual time for scripted play.
int main(int argc, char** argv) {
    ProgramOptions options;
    if (const std::optional<int> status = ProgramOptions::parse(argc, argv, options, std::cout, std::cerr))
        return *status;
    return options.headless ? HeadlessRun::run(options) : DesktopRun::run(options);
}
