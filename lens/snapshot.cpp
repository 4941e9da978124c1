// Kestrum - the still copy of the primary screen that the lens magnifies.
#include "lens/snapshot.h"

ScreenSnapshotRecord ScreenSnapshot;

void CaptureScreen()
{
    HDC screen = GetDC(nullptr);
    ScreenSnapshot.dc = CreateCompatibleDC(screen);
    // Left behind by an earlier capture whose memory context failed.
    if (ScreenSnapshot.bitmap != nullptr)
        DeleteObject(ScreenSnapshot.bitmap);
    // Compatible with the screen: a bitmap compatible with the new memory
    // context would be monochrome.
    ScreenSnapshot.bitmap = CreateCompatibleBitmap(screen, GetSystemMetrics(SM_CXSCREEN),
                                                   GetSystemMetrics(SM_CYSCREEN));
    ScreenSnapshot.priorBitmap = SelectObject(ScreenSnapshot.dc, ScreenSnapshot.bitmap);
    BitBlt(ScreenSnapshot.dc, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
           screen, 0, 0, SRCCOPY);
    ReleaseDC(nullptr, screen);
}

void ReleaseSnapshot()
{
    if (ScreenSnapshot.dc != nullptr) {
        SelectObject(ScreenSnapshot.dc, ScreenSnapshot.priorBitmap);
        DeleteDC(ScreenSnapshot.dc);
    }
    if (ScreenSnapshot.bitmap != nullptr)
        DeleteObject(ScreenSnapshot.bitmap);
    ScreenSnapshot.dc = nullptr;
    ScreenSnapshot.bitmap = nullptr;
}
