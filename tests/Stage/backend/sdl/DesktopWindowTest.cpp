#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Stage/backend/sdl/DesktopWindow.h"

namespace stage {
namespace {

TEST(DesktopWindow, DefaultSizeIsPortraitAndFitsTheUsableHeight) {
    struct Case {
        int usableHeight;
        Size size;
    };
    const Case cases[] = {
        {1080, {450, 800}},                     // room to spare
        {848, {450, 800}},                      // exactly the window and its title bar
        {768, {405, 720}},                      // a small laptop: 9:16 in whole sixteenths
        {600, {306, 544}},  {200, {180, 320}},  // never smaller than this
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "usable height " << c.usableHeight);
        EXPECT_EQ(DesktopWindow::defaultPortraitSize(c.usableHeight), c.size);
    }
}

TEST(DesktopWindow, RefusesToOpenWhereNothingWouldShowIt) {
    // As on a server or in a plain terminal session: no display, no driver asked for by name.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        ::unsetenv(name);
    }
    EXPECT_EQ(DesktopWindow::open(WindowSettings{}), nullptr);
    for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
}  // namespace stage
