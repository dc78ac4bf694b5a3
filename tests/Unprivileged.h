// SPDX-License-Identifier: MIT
// Permission cases need a process that permissions bind. Run as root (as CI may), a test
// runs itself again as the user nobody, which does the checks; the root run only reads
// that run's result.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "RunSelf.h"
#include "TempFolder.h"
#include "platform/testing.h"

// Whether permissions bind this process: a file without any permission cannot be read.
inline bool PermissionsBind() {
    TempFolder folder;
    std::string probe = folder.Write("probe", "x");
    std::filesystem::permissions(probe, std::filesystem::perms::none);
    FILE* file = std::fopen(probe.c_str(), "r");
    if (file) std::fclose(file);
    return file == nullptr;
}

// True when the caller should do its permission checks in this process. Otherwise the
// current test has run as nobody and its result is checked here, or, where no such run
// is possible, the test is marked skipped.
inline bool CheckHereUnderPermissions() {
    if (PermissionsBind()) return true;
    if (ChildArgument()) {
        ADD_FAILURE() << "permissions do not bind the run as nobody either";
        return false;
    }
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    testing_hooks::SetExecutablePath(nullptr);  // this very test program runs again
    ChildRun run = RunSelf("GLIMMERDECK_CHILD=nobody setpriv --reuid=65534 --regid=65534 --clear-groups", name);
    if (run.output.find("[ RUN      ] " + name) == std::string::npos) {
        [&] { GTEST_SKIP() << "root, and this test cannot run again as nobody: " << run.output; }();
        return false;
    }
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("[  PASSED  ] 1 test")) << run.output;
    return false;
}
