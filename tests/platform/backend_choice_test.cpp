// SPDX-License-Identifier: MIT
// Which backend a program gets: the display, or, only when asked for, the headless one.
// Without a display a program ends at once with status 2 and one line naming the cause.
#include "RunSelf.h"
#include "platform/testing.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>

namespace {

constexpr const char* kTest = "Backend.WithoutADisplayTheProgramSaysWhyAndEnds";
// With a display named: the desktop's advice. With none (a console): why the console's
// display device does not serve, which depends on the machine.
constexpr const char* kAdvice =
    "; check that DISPLAY or WAYLAND_DISPLAY names a running display, or set GLIMMERDECK_BACKEND=headless for tests\n";

TEST(Backend, WithoutADisplayTheProgramSaysWhyAndEnds) {
    if (ChildArgument()) {  // the runs below: open the screen, report what opened
        int width = GetSystemMetrics(SM_CXSCREEN);
        std::printf("opened %dx%d\n", width, GetSystemMetrics(SM_CYSCREEN));
        return;
    }
    struct Case {
        const char* environment;
        int status;
        std::string line;
    } cases[] = {
        {"env -u WAYLAND_DISPLAY DISPLAY=:9999 SDL_VIDEODRIVER=x11 GLIMMERDECK_BACKEND=sdl", 2,
         std::string("platform_tests: cannot open a display (SDL: x11 not available)") + kAdvice},
        {"env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=KMSDRM GLIMMERDECK_BACKEND=sdl", 2,
         "platform_tests: cannot open a display (SDL: KMSDRM not available); the console's display device"},
        {"env -u GLIMMERDECK_BACKEND DISPLAY=:9999 SDL_VIDEODRIVER=dummy", 2,
         std::string("platform_tests: cannot open a display (SDL: its dummy video driver shows nothing)") + kAdvice},
        {"env GLIMMERDECK_BACKEND= DISPLAY=:9999 SDL_VIDEODRIVER=offscreen", 2,
         std::string("platform_tests: cannot open a display (SDL: its offscreen video driver shows nothing)") + kAdvice},
        {"env GLIMMERDECK_BACKEND=wayland", 2, "platform_tests: unknown GLIMMERDECK_BACKEND 'wayland' (sdl or headless)\n"},
        {"env -u DISPLAY SDL_VIDEODRIVER=dummy GLIMMERDECK_BACKEND=headless", 0, "opened 240x320\n"},
    };
    for (const Case& c : cases) {
        ChildRun child = RunSelf(std::string(c.environment) + " GLIMMERDECK_CHILD=1 GLIMMERDECK_SCREEN=", kTest);
        ASSERT_TRUE(WIFEXITED(child.status)) << c.environment << "\n" << child.output;
        EXPECT_EQ(WEXITSTATUS(child.status), c.status) << c.environment << "\n" << child.output;
        EXPECT_NE(child.output.find("\n" + c.line), std::string::npos) << c.environment << "\n" << child.output;
        if (c.status != 0) {
            EXPECT_EQ(child.output.find("\nopened "), std::string::npos) << c.environment;
        }
    }
}

}  // namespace
