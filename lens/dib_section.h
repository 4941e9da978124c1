// Kestrum - 32-bit bitmaps whose pixels the program reads and writes itself.
#pragma once

#include <windows.h>

// The header of a top-down DIB of width x height with `bitCount` bits per
// pixel, uncompressed.
BITMAPINFOHEADER TopDownHeader(int width, int height, WORD bitCount);

// A top-down 32-bit DIB section of width x height (pixels 0x00RRGGBB, top
// row first); `bits` receives its pixels, or null when it cannot be made.
HBITMAP CreateTopDownBitmap(HDC dc, int width, int height, void** bits);
