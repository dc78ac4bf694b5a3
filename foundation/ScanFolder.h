// SPDX-License-Identifier: MIT
// Lists the entries of a folder selected by the end of their names.
#pragma once

#include "foundation/cList.h"

// The entries of folder whose names end with suffix (any letter case), by bare name or
// full path; with recursive, sub-folders are descended into instead of listed. Without a
// suffix only folders are listed. The list is shared and refilled by the next call.
cList& ScanFolder(const char* folder, const char* suffix, bool fullPaths, bool recursive);
// The files (not folders, and no hidden name starting with '.') whose names end with any
// of the null-terminated suffixes, as a photo list wants them: a folder named like a
// photo, a desktop's thumbnail or a copier's "._" companion is no photo. The entries keep
// the folder's order; the list is the one ScanFolder refills.
cList& ScanFilesForAny(const char* folder, const char* const* suffixes, bool fullPaths, bool recursive);
