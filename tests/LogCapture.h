// SPDX-License-Identifier: MIT
// Runs code with a log mask and returns the trace lines it wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/cObject.h"

template <typename Body>
std::string CaptureLog(int mask, Body body) {
    int saved = LogMask;
    LogMask = mask;
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    std::string written = testing::internal::GetCapturedStdout();
    LogMask = saved;
    return written;
}
