#include "toolkit/cwWindow.h"

#include <gtest/gtest.h>

TEST(cwWindowCommon, StartsUnboundEnabledAndVisible) {
    cwWindow window;
    EXPECT_EQ(window.GetHandle(), nullptr);
    EXPECT_EQ(window.GetOwner(), nullptr);
    EXPECT_TRUE(window.IsEnabled());
    EXPECT_TRUE(window.IsVisible());
}
