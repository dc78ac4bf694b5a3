// SPDX-License-Identifier: MIT
// Work beside the message loop, owned by the platform. Every piece is asked to stop
// and joined before the message loop hands over the quit message, before the screen's
// memory is replaced (a new display size, a present that moves the screen out of the
// display's memory) and at exit, so that no thread outlives what it reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// Names one piece of work; 0 names none.
using BackgroundWork = uint64_t;

// What a piece runs: it reads stop now and then and returns soon after it turns true.
using BackgroundTask = std::function<void(const std::atomic<bool>& stop)>;

// Runs task on a thread of its own. wake, when given, is called by whoever asks the
// piece to stop, after stop is set, to rouse a task that sleeps on a condition. 0 when
// no thread could be had: the caller does the work itself or goes without.
BackgroundWork StartBackground(BackgroundTask task, std::function<void()> wake = nullptr);

// Waits until the piece has returned by itself. Nothing happens for 0 or a piece
// already joined (for instance by StopAllBackground).
void JoinBackground(BackgroundWork work);

// Asks the piece to stop, wakes it and waits for it.
void StopBackground(BackgroundWork work);

// True while the piece runs or has not been joined yet.
bool BackgroundRunning(BackgroundWork work);

// Asks every piece to stop, wakes them all and joins them. A piece that calls this
// (or exits the process) is not waited for by itself.
void StopAllBackground();
