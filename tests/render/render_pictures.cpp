// Kestrum tests - pictures for the rendering tests: 32-bit DIB surfaces and
// a screen-sized pattern in which every pixel has a colour of its own.
#include "render_pictures.h"

#include "lens/dib_section.h"

// Makes pictures that GDI draws on and tests read as memory. The context's first bitmap is kept
// because FreeDibSurface must select it back before deleting. GdiFlush must separate drawing from
// direct access: FillWithPattern calls it, SurfaceColor's callers must.
DibSurface MakeDibSurface(int width, int height)
{
    DibSurface surface = {};
    surface.dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    surface.bitmap = CreateTopDownBitmap(surface.dc, width, height, &bits);
    surface.priorBitmap = SelectObject(surface.dc, surface.bitmap);
    surface.bits = static_cast<uint32_t*>(bits);
    surface.width = width;
    surface.height = height;
    return surface;
}

void FreeDibSurface(DibSurface& surface)
{
    SelectObject(surface.dc, surface.priorBitmap);
    DeleteObject(surface.bitmap);
    DeleteDC(surface.dc);
    surface = {};
}

COLORREF SurfaceColor(const DibSurface& surface, int x, int y)
{
    uint32_t pixel = surface.bits[y * surface.width + x];
    // COLORREF keeps red in the low byte, so 0x00336699 becomes 0x00996633.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

COLORREF PatternColor(int x, int y, int variant)
{
    // The high bits add at most 3 + 8 = 11, so variants never overlap. Pixel (700, 500) in variant
    // 0 gives red 188, green 244, blue 0x16.
    int blue = 0x10 + 0x20 * variant + (x >> 8) + ((y >> 8) << 2);
    return RGB(x & 0xFF, y & 0xFF, blue);
}

void FillWithPattern(DibSurface& surface, int variant)
{
    GdiFlush();
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
            COLORREF color = PatternColor(x, y, variant);
            surface.bits[y * surface.width + x] =
                (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        }
}
