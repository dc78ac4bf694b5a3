// FIXME: stand-ins until the drawing layer draws text and edges; its definitions replace
// these weak ones as soon as they are linked in.
#include "platform/gdi.h"

__attribute__((weak)) int DrawTextW(HDC, LPCWSTR, int, LPRECT, UINT) { return 0; }
__attribute__((weak)) BOOL DrawEdge(HDC, LPRECT, UINT, UINT) { return FALSE; }
