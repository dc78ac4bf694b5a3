// SPDX-License-Identifier: MIT
// Paths derived from the executable's own location. Each result stays valid until the
// same function is called again.
#pragma once

// The executable's full path; the empty text when it cannot be found.
const char* GetModulePath();
// path (the executable's path when null) without its last separator and what follows;
// the empty text when path has no separator or its only one is the first character.
const char* GetModuleFolder(const char* path);
// The executable's path with the extension of its file name replaced by ".cfg", or
// ".cfg" appended when the file name has none. When the executable's folder exists but
// the user may not write it (a system-wide install), glimmerdeck.cfg in the user's
// settings folder ($XDG_CONFIG_HOME/glimmerdeck, made when missing) instead.
const char* GetSettingsPath();
