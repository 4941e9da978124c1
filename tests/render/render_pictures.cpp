// Kestrum tests - pictures for the rendering tests: the colours of DIB
// surfaces, and a screen-sized pattern in which every pixel has a colour of
// its own.
#include "render_pictures.h"

COLORREF SurfaceColor(const Surface& surface, int x, int y)
{
    return ColorOfPixel(surface.bits[y * surface.width + x]);
}

COLORREF PatternColor(int x, int y, int variant)
{
    // The high bits add at most 3 + 8 = 11, so variants never overlap. Pixel (700, 500) in variant
    // 0 gives red 188, green 244, blue 0x16.
    int blue = 0x10 + 0x20 * variant + (x >> 8) + ((y >> 8) << 2);
    return RGB(x & 0xFF, y & 0xFF, blue);
}

void FillWithPattern(Surface& surface, int variant)
{
    GdiFlush();
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
            COLORREF color = PatternColor(x, y, variant);
            surface.bits[y * surface.width + x] =
                (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        }
}
