#include <cstdio>

#include "Stage/backend/sdl/DesktopApp.h"
#include "app/demo/WidgetDemo.h"

// Until the game's screens exist, the program opens the widget demo in its window.
int main() {
    auto app = stage::DesktopApp::open();
    if (!app) {
        std::fputs("Vantor: no window could be opened (is there a display?)\n", stderr);
        return 1;
    }
    std::puts("Vantor: the game is not assembled yet; showing the widget demo. Close the window to quit.");
    std::fflush(stdout);
    return app->run([] { return vantor::buildWidgetDemoScene(); });
}
