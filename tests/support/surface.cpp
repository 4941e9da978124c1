// Kestrum tests - memory contexts with a bitmap.
#include "tests/support/surface.h"

#include "lens/dib_section.h"

namespace {

Surface SelectInNewContext(HDC dc, HBITMAP bitmap, uint32_t* bits, int width, int height)
{
    return {dc, bitmap, SelectObject(dc, bitmap), bits, width, height};
}

}  // namespace

Surface MakeDibSurface(int width, int height)
{
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownBitmap(dc, width, height, &bits);
    return SelectInNewContext(dc, bitmap, static_cast<uint32_t*>(bits), width, height);
}

Surface MakeScreenFormatSurface(int width, int height)
{
    HDC screen = GetDC(nullptr);
    Surface surface = SelectInNewContext(CreateCompatibleDC(screen),
                                         CreateCompatibleBitmap(screen, width, height), nullptr,
                                         width, height);
    ReleaseDC(nullptr, screen);
    return surface;
}

void FreeSurface(Surface& surface)
{
    SelectObject(surface.dc, surface.priorBitmap);
    DeleteObject(surface.bitmap);
    DeleteDC(surface.dc);
    surface = {};
}

Surface CopyScreenToNewSurface(int W, int H)
{
    Surface copy = MakeDibSurface(W, H);
    HDC screen = GetDC(nullptr);
    BitBlt(copy.dc, 0, 0, W, H, screen, 0, 0, SRCCOPY);
    GdiFlush();
    ReleaseDC(nullptr, screen);
    return copy;
}
