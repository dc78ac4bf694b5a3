// SPDX-License-Identifier: MIT
// Lists the entries of a folder selected by the end of their names.
#pragma once

#include "foundation/cList.h"

// The entries of folder whose names end with suffix (any letter case), by bare name or
// full path; with recursive, sub-folders are descended into instead of listed. Without a
// suffix only folders are listed. The list is shared and refilled by the next call.
cList& ScanFolder(const char* folder, const char* suffix, bool fullPaths, bool recursive);
// The same with several endings: an entry is selected when its name ends with any of the
// null-terminated suffixes (null: folders only). The entries keep the folder's order.
cList& ScanFolderForAny(const char* folder, const char* const* suffixes, bool fullPaths, bool recursive);
