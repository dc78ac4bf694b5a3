// SPDX-License-Identifier: MIT
// Work that waits for the program to be idle.
#pragma once

// handler runs on the thread of the windows each time a message loop has shown what was
// drawn and is about to wait for input or a timer; null removes it.
void SetIdleHandler(void (*handler)());
// task runs once, the next time a message loop has shown what was drawn and is about to
// wait (before the idle handler); asked for twice before that, it still runs once.
void RunOnceIdle(void (*task)());
