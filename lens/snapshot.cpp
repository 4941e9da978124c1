// Kestrum - the still copy of the primary screen that the lens magnifies.
#include "lens/snapshot.h"

#include "lens/dib_section.h"

ScreenSnapshotRecord ScreenSnapshot;

void CaptureScreen()
{
    HDC screen = GetDC(nullptr);
    ScreenSnapshot.dc = CreateCompatibleDC(screen);
    // Left behind by an earlier capture whose memory context failed.
    if (ScreenSnapshot.bitmap != nullptr)
        DeleteObject(ScreenSnapshot.bitmap);
    // 32-bit and top-down whatever the screen's format, so that the paint
    // reads the copy's pixels straight from memory.
    void* bits;
    ScreenSnapshot.bitmap = CreateTopDownBitmap(screen, GetSystemMetrics(SM_CXSCREEN),
                                                GetSystemMetrics(SM_CYSCREEN), &bits);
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
