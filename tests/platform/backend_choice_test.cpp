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
constexpr const char* kAdvice = "; set DISPLAY, or GLIMMERDECK_BACKEND=headless for tests\n";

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
        {"env -u DISPLAY SDL_VIDEODRIVER=x11 GLIMMERDECK_BACKEND=sdl", 2,
         std::string("platform_tests: cannot open a display (SDL: x11 not available)") + kAdvice},
        {"env -u GLIMMERDECK_BACKEND SDL_VIDEODRIVER=dummy", 2,
         std::string("platform_tests: cannot open a display (SDL: its dummy video driver shows nothing)") + kAdvice},
        {"env GLIMMERDECK_BACKEND= SDL_VIDEODRIVER=offscreen", 2,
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
            EXPECT_EQ(child.output.find("opened"), std::string::npos) << c.environment;
        }
    }
}

}  // namespace
