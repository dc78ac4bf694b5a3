// SPDX-License-Identifier: MIT
// The slide show in a random order: each round visits every photo of the list once, then
// a new round begins in a new order. Taps, drags and keys keep the list's order.
#pragma once

#include <cstdint>

// One slide-show step to the next photo of the round, with the effect; always true.
// PhotoList must not be empty.
bool ShuffledNext(int effect);

// Starts the rounds afresh from seed, so that a test sees the same order each time.
void SeedShuffle(uint32_t seed);
