// SPDX-License-Identifier: MIT
// A look past the head of the thread's queue, which PeekMessageW cannot give: input that
// waits behind other input decides how much of the current work is worth doing.
#pragma once

#include "platform/windows.h"

// Reads what the input devices hold into the queue, then calls look for each message
// waiting, oldest first, until it returns false. The queue is left as it was; the quit
// flag and due paints and timers are not in it.
void LookThroughQueue(bool (*look)(const MSG& message, void* context), void* context);
