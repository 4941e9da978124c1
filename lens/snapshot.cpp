// Kestrum - the still copy of the primary screen that the lens magnifies.
#include "lens/snapshot.h"

#include "lens/dib_section.h"

ScreenSnapshotRecord ScreenSnapshot;

namespace {

// Brings the copy's pages into memory in one call before the copy fills
// them. Under Wine each first write to a fresh page otherwise costs a fault
// of its own: about 2 ms for a 1024 x 768 copy, a third of the capture. A
// lock the working-set quota refuses only leaves the pages to fault in.
void CommitPages(void* bits, HBITMAP bitmap)
{
    BITMAP info;
    if (bits == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0)
        return;
    SIZE_T bytes = static_cast<SIZE_T>(info.bmWidthBytes) * info.bmHeight;
    if (VirtualLock(bits, bytes))
        VirtualUnlock(bits, bytes);
}

}  // namespace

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
    CommitPages(bits, ScreenSnapshot.bitmap);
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
