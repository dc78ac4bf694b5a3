// SPDX-License-Identifier: MIT
// A fuzz target's folder for the files it writes, removed when the process ends however
// it ends: a crash or a sanitizer's report ends it without exit handlers, so a helper
// forked at the start waits for it to go and removes the folder then.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// In memory where there is a tmpfs: rewriting a file on disk each run waits for its flush.
inline std::string ScratchFolder(const char* target) {
    std::string folder;
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::string pattern = std::string(base) + "/fuzz-" + target + "-XXXXXX";
        if (mkdtemp(pattern.data())) {
            folder = pattern;
            break;
        }
    }
    int ends[2];
    if (folder.empty() || pipe2(ends, O_CLOEXEC) != 0) std::abort();
    pid_t sweeper = fork();
    if (sweeper < 0) std::abort();
    if (sweeper == 0) {
        close(ends[1]);
        // Signals meant for the target (an interrupt, a timeout, a kill by its name, which
        // this copy shares) must leave this one to sweep.
        for (int meant : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGUSR1, SIGUSR2})
            std::signal(meant, SIG_IGN);
        char byte;
        while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        _exit(0);
    }
    // The writing end stays open in the target alone: it closes when the target ends.
    close(ends[0]);
    return folder;
}
