// SPDX-License-Identifier: MIT
// Photos prepared ahead: while the viewer waits for input, a worker thread decodes and
// fits the photos a tap most likely asks for next, so that the move finds them ready.
// GLIMMERDECK_AHEAD=0 turns the work ahead off.
#pragma once

#include "pictures/PreparedPhoto.h"

// Asks for the neighbours of the photo at CurrentIndex, fitted to the picture control:
// first the one in the direction of the last move (backwards: the previous one), then
// the other one, which the slide show does not ask for. Work for other photos is dropped.
void PlanAhead(bool backwards);
// Moves out the photo prepared for path at width x height, waiting for it when the
// worker is on it, and drops every other one. False when there is none, or the file
// changed since it was read.
bool TakeAhead(const char* path, int width, int height, bool autoRotate, PreparedPhoto& prepared);
// Drops everything asked for or prepared, the work in hand included.
void DropAhead();
// Ends the worker and drops everything prepared.
void StopAhead();

// For tests: waits until nothing asked for is left to do, and counts the moves that
// found their photo prepared.
void WaitAhead();
int AheadTaken();
