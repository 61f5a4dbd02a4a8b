#include <cstdio>

#include "Stage/backend/sdl/DesktopApp.h"
#include "app/demo/WidgetDemo.h"

namespace {

// Until the game's screens exist, the program runs the widget demo in its window.
class DemoProgram : public vantor::WidgetDemoApp {
public:
    bool onLaunch() override {
        if (!WidgetDemoApp::onLaunch()) return false;
        // Only now is the window open and the demo on it.
        std::puts(
            "Vantor: the game is not assembled yet; showing the widget demo. Close the window to quit.");
        std::fflush(stdout);
        return true;
    }
};

}  // namespace

int main() {
    DemoProgram demo;
    const int status = stage::DesktopApp::run(demo);
    if (status != 0) std::fputs("Vantor: the demo could not run (is there a display?)\n", stderr);
    return status;
}
