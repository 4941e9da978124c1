// Kestrum benchmark - the least any capture of the screen must do: make a
// new 32-bit W x H bitmap and its context, as the snapshot is made, and read
// the screen into it with one BitBlt. The floor of the capture and, done
// before the window appears, part of the floor of a start.
#pragma once

#include <windows.h>

#include "lens/dib_section.h"

struct ScreenCopy {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ priorBitmap;
};

inline ScreenCopy CopyScreenToNewBitmap(int W, int H)
{
    HDC screen = GetDC(nullptr);
    void* bits = nullptr;
    ScreenCopy copy = {CreateCompatibleDC(screen), CreateTopDownBitmap(screen, W, H, &bits),
                       nullptr};
    copy.priorBitmap = SelectObject(copy.dc, copy.bitmap);
    BitBlt(copy.dc, 0, 0, W, H, screen, 0, 0, SRCCOPY);
    GdiFlush();
    ReleaseDC(nullptr, screen);
    return copy;
}

inline void FreeScreenCopy(const ScreenCopy& copy)
{
    SelectObject(copy.dc, copy.priorBitmap);
    DeleteObject(copy.bitmap);
    DeleteDC(copy.dc);
}
