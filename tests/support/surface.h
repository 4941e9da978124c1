// Kestrum tests - a memory context with a bitmap selected into it, and the
// bitmap it displaced, made and freed in one place for the tests, the
// benchmarks and their helper programs.
#pragma once

#include <windows.h>

#include <cstdint>

struct Surface {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ priorBitmap;
    uint32_t* bits;  // a DIB section's pixels, 0x00RRGGBB, top row first; else null
    int width;
    int height;
};

// A top-down 32-bit DIB section of width x height; `bits` null when it
// could not be made.
Surface MakeDibSurface(int width, int height);

// A bitmap in the screen's own format (CreateCompatibleBitmap), whose
// pixels only GDI reaches.
Surface MakeScreenFormatSurface(int width, int height);

// Selects the displaced bitmap back, deletes the bitmap and the context.
void FreeSurface(Surface& surface);

// A new DIB surface of the screen's W x H, the screen read into it with one
// BitBlt, as a snapshot is made.
Surface CopyScreenToNewSurface(int W, int H);
