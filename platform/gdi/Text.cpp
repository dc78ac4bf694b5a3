#include "platform/gdi.h"

// FIXME: text and edges come next; until then they draw nothing.
int DrawTextW(HDC, LPCWSTR, int, LPRECT, UINT) { return 0; }
BOOL DrawEdge(HDC, LPRECT, UINT, UINT) { return FALSE; }
