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
    if (GetObjectA(bitmap, sizeof info, &info) == 0)
        return;
    SIZE_T bytes = static_cast<SIZE_T>(info.bmWidthBytes) * info.bmHeight;
    if (VirtualLock(bits, bytes))
        VirtualUnlock(bits, bytes);
}

// Makes the snapshot's context and copy and reads the screen into it.
// False when any step fails; what was made is left in ScreenSnapshot.
bool CopyScreen(HDC screen)
{
    int W = GetSystemMetrics(SM_CXSCREEN);
    int H = GetSystemMetrics(SM_CYSCREEN);
    ScreenSnapshot.dc = CreateCompatibleDC(screen);
    // 32-bit and top-down whatever the screen's format, so that the paint
    // reads the copy's pixels straight from memory.
    void* bits = nullptr;
    ScreenSnapshot.bitmap = CreateTopDownBitmap(screen, W, H, &bits);
    if (ScreenSnapshot.dc == nullptr || bits == nullptr)
        return false;
    CommitPages(bits, ScreenSnapshot.bitmap);
    ScreenSnapshot.priorBitmap = SelectObject(ScreenSnapshot.dc, ScreenSnapshot.bitmap);
    bool copied = ScreenSnapshot.priorBitmap != nullptr &&
                  BitBlt(ScreenSnapshot.dc, 0, 0, W, H, screen, 0, 0, SRCCOPY);
    // The paint reads the copy's bits: GDI must have finished writing them.
    GdiFlush();
    return copied;
}

}  // namespace

void CaptureScreen()
{
    ReleaseSnapshot();
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return;
    bool copied = CopyScreen(screen);
    ReleaseDC(nullptr, screen);
    // A copy that holds no screen would show as black and pick "0,0,0":
    // hold none, so that the lens shows the off-screen grey and the next
    // paint tries again.
    if (!copied)
        ReleaseSnapshot();
}

void ReleaseSnapshot()
{
    if (ScreenSnapshot.dc != nullptr) {
        if (ScreenSnapshot.priorBitmap != nullptr)
            SelectObject(ScreenSnapshot.dc, ScreenSnapshot.priorBitmap);
        DeleteDC(ScreenSnapshot.dc);
    }
    if (ScreenSnapshot.bitmap != nullptr)
        DeleteObject(ScreenSnapshot.bitmap);
    ScreenSnapshot = {nullptr, nullptr, nullptr};
}
