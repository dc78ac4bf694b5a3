// SPDX-License-Identifier: MIT
// The platform interface the system is written against.
#pragma once

#include "platform/types.h"
#include "platform/kernel.h"
#include "platform/gdi.h"
#include "platform/user.h"
