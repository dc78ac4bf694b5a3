// SPDX-License-Identifier: MIT
// System services: text encoding, files, folder enumeration, module paths,
// run-time modules, time and errors.
#pragma once

#include "platform/types.h"

#include <stdio.h>
#include <strings.h>

// ---- errors ----
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_NO_MORE_FILES 18
#define ERROR_WRITE_FAULT 29
#define ERROR_NOT_SUPPORTED 50
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_NO_UNICODE_TRANSLATION 1113

// The last error of this thread.
DWORD GetLastError();
void SetLastError(DWORD error);

// ---- text encoding: CP_ACP is UTF-8; undecodable bytes map to U+DC80..U+DCFF ----
#define CP_ACP 0
#define CP_UTF8 65001

// Returns the number of UTF-16 units written (or needed when cchWide is 0), terminator
// included when cbMulti is -1; 0 on failure.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multi, int cbMulti, LPWSTR wide, int cchWide);
// Returns the number of bytes written (or needed when cbMulti is 0); 0 on failure.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWide, LPSTR multi, int cbMulti,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);

// ---- module paths and run-time modules ----
// The executable's full path (module null or GetModuleHandleW(NULL)); the number of units
// copied without the terminator; 0 on failure, ERROR_INSUFFICIENT_BUFFER when it does not fit.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
// With no name, a handle that stands for the executable; null for any name.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// "x.dll" is looked for as x.so beside the executable, then in the installed module folder.
HMODULE LoadLibraryW(LPCWSTR fileName);
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
BOOL FreeLibrary(HMODULE module);

// ---- files ----
// The absolute form of a path: a relative one is taken from the working folder as the
// shell shows it ($PWD when it names the folder the process is in, so the links the user
// went through stay), "." and empty parts are dropped and ".." takes away the part before
// it where that names the same file. Links are not resolved. The units written without the
// terminator; when the buffer is too small, the units needed with it; 0 on failure. The
// file part (when asked for) points after the last separator.
DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart);
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_SIZE 0xFFFFFFFFu

// Opens an existing regular file for reading (GENERIC_READ, OPEN_EXISTING only): a folder
// fails with ERROR_ACCESS_DENIED; a FIFO, device or socket fails at once with
// ERROR_NOT_SUPPORTED instead of waiting on it.
HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
// 0xFFFFFFFF when the size does not fit 32 bits (and highSize is null) or the handle is bad.
DWORD GetFileSize(HANDLE file, LPDWORD highSize);
// Reads up to toRead bytes; TRUE with fewer at the end of the file.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void* overlapped);
// Closes a file handle; FALSE with ERROR_INVALID_HANDLE for anything else.
BOOL CloseHandle(HANDLE object);

// The C runtime's fopen(path, "rb") for what CreateFileW would open: a regular file only,
// refused at once as CreateFileW refuses the rest. Null with the last error set.
FILE* OpenFileForReading(const char* path);
// Replaces the file at path with size bytes of data as a whole. The new text is written
// beside it, given the old file's mode (and owner, where this process may), flushed to the
// disk and then renamed over the old file, whose folder is flushed too: after a crash the
// file holds the old text or the new one. A link keeps its place; the file it names is
// replaced, but only when the link and every folder on the way belong to this user or root
// and the file's folder is closed to other users' writes; otherwise ERROR_ACCESS_DENIED,
// said once on standard error. A success removes this file's stale temporaries of earlier,
// killed saves. FALSE with the old file untouched on failure: ERROR_WRITE_FAULT when the
// text could not be written, else the error of opening path for writing.
BOOL ReplaceFileContents(const char* path, const void* data, size_t size);

// Sizes are not listed (that would cost a look at every file); GetFileSize gives them.
typedef struct {
    DWORD dwFileAttributes;
    WCHAR cFileName[MAX_PATH];
    // Identity of what the entry names (links followed): equal pairs are the same file or folder.
    uint64_t VolumeId;
    uint64_t FileIndex;
} WIN32_FIND_DATAW;

// Enumerates "folder/*" in natural, case-insensitive name order, "." and ".." included.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

// The same enumeration with pattern and names in the narrow code page, the bytes the file
// system holds: a large folder is listed without converting every name twice.
typedef struct {
    DWORD dwFileAttributes;
    char cFileName[MAX_PATH];
    uint64_t VolumeId;
    uint64_t FileIndex;
} WIN32_FIND_DATAA;

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);

// ---- change notification ----
// What a change record says happened to its file.
#define FILE_ACTION_ADDED 1             // created; still being written until FILE_ACTION_MODIFIED
#define FILE_ACTION_REMOVED 2           // deleted
#define FILE_ACTION_MODIFIED 3          // written and closed: complete
#define FILE_ACTION_RENAMED_OLD_NAME 4  // moved away, out of the folder or to another name
#define FILE_ACTION_RENAMED_NEW_NAME 5  // moved in under this name: complete
#define FILE_NOTIFY_CHANGE_FILE_NAME 0x00000001
#define FILE_NOTIFY_CHANGE_LAST_WRITE 0x00000010

// One change record; records follow each other at NextEntryOffset bytes (0 for the last).
// A record with an empty name (FileNameLength 0) says that changes were lost: list the
// folder again.
typedef struct {
    DWORD NextEntryOffset;
    DWORD Action;
    DWORD FileNameLength;  // in bytes, without a terminator
    WCHAR FileName[1];
} FILE_NOTIFY_INFORMATION;

// Watches folder (not its sub-folders) for files created, written and closed, deleted and
// moved in or out. Fails with ERROR_NOT_SUPPORTED on a file system that does not tell of
// changes made elsewhere (network shares, FUSE): such a folder must be listed again to
// see them.
HANDLE FindFirstChangeNotificationW(LPCWSTR pathName, BOOL watchSubtree, DWORD notifyFilter);
// Copies the waiting records that fit into buffer, oldest first; bytesReturned 0 when none
// waits. FALSE with ERROR_INSUFFICIENT_BUFFER when the first does not fit.
BOOL CeGetFileNotificationInfo(HANDLE change, DWORD flags, LPVOID buffer, DWORD bufferLength,
                               LPDWORD bytesReturned, LPDWORD bytesAvailable);
BOOL FindCloseChangeNotification(HANDLE change);
// This platform's loop has no wait on handles: instead message is posted to window, with
// the handle as wParam, when records wait; once, until CeGetFileNotificationInfo has taken
// them all. A null window stops the messages.
BOOL PostChangeNotifications(HANDLE change, HWND window, UINT message);

// ---- time ----
// Presents what was drawn, then waits (instantly on the headless virtual clock).
void Sleep(DWORD milliseconds);
// Milliseconds since start (virtual on the headless backend).
DWORD GetTickCount();

// ---- runtime ----
inline int _stricmp(const char* a, const char* b) { return strcasecmp(a, b); }

// ---- this platform's own: where a user's settings and photos live ----
// TRUE when a program in folder is installed for all users: folder lies under /usr, or it
// exists and this user does not own it or may not create files in it.
BOOL IsSystemInstallFolder(LPCWSTR folder);
// The user's settings folder for application: $XDG_CONFIG_HOME/application, or
// ~/.config/application when that is unset or not absolute; made (mode 0700) when missing.
// The number of units copied without the terminator; 0 on failure or when it does not fit.
DWORD GetUserSettingsFolder(LPCWSTR application, LPWSTR folder, DWORD size);
// The user's pictures folder as xdg-user-dir PICTURES answers it (from user-dirs.dirs in
// the settings base folder) when it exists, else the home folder. Counted as above.
DWORD GetUserPicturesFolder(LPWSTR folder, DWORD size);
