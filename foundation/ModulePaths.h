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
// ".cfg" appended when the file name has none. For a system install (under /usr, or in a
// folder the user does not own or may not write) glimmerdeck.cfg in the user's settings
// folder ($XDG_CONFIG_HOME/glimmerdeck, made when missing) instead; the empty text, said
// once on standard error, when the user has no such folder.
const char* GetSettingsPath();
// Where to look for photos when nothing names a folder: the program's folder, or for a
// system install the user's pictures folder, else the home folder.
const char* GetPhotoStartFolder();
