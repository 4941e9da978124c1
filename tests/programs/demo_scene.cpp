// Kestrum demo - the desktop picture: a gradient sky and hills painted pixel
// by pixel, then shapes and text drawn with GDI on top.
#include "tests/programs/demo_scene.h"

#include <windows.h>

#include <cstring>

#include "lens/dib_section.h"

namespace {

// Paints a sky, hills, shapes and text into the caller's buffer of 0x00RRGGBB pixels, top row
// first. DrawDemoScene makes a bitmap whose memory PaintLandscape writes as an array and
// DrawShapesAndText draws on through a device context, then copies the result out. The landscape
// must come first, since it writes every pixel and would wipe out the shapes. With no bitmap the
// caller gets the landscape alone.
uint32_t Blend(uint32_t from, uint32_t to, int step, int steps)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int a = (from >> shift) & 0xFF;
        int b = (to >> shift) & 0xFF;
        // Each channel is blended alone, so nothing carries into its neighbour, and multiplying
        // before dividing keeps the fraction: from 0x20 to 0xF0 at step 1 of 2 gives 32 + 208 / 2
        // = 136. `steps` must not be 0.
        result |= static_cast<uint32_t>(a + (b - a) * step / steps) << shift;
    }
    return result;
}

// A zigzag between 0 and `height`, `period` pixels long.
int Zigzag(int x, int period, int height)
{
    // `x` must not be negative, as % would keep its sign. With period 260 and height 40, x = 65
    // and x = 195 both give 65 * 40 / 130 = 20.
    int phase = x % period;
    int half = period / 2;
    return (phase < half ? phase : period - phase) * height / half;
}

// Sky fading to the horizon, two rows of hills below it.
void PaintLandscape(uint32_t* pixels, int width, int height)
{
    int horizon = height * 3 / 5;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int farHill = horizon - 40 + Zigzag(x, 260, 40);
            int nearHill = horizon + 30 + Zigzag(x + 90, 420, 50);
            uint32_t pixel;
            // Nearest layer first, so near hills cover far ones. `farHill` is at most `horizon`
            // and `nearHill` at least 30 below it, which keeps the divisors positive.
            if (y >= nearHill)
                pixel = Blend(0x3C8C3C, 0x1E4E1E, y - nearHill, height - nearHill + 1);
            else if (y >= farHill)
                pixel = Blend(0x6FA86F, 0x4C7F5A, y - farHill, nearHill - farHill + 1);
            else
                pixel = Blend(0x2050A0, 0xF0C8A0, y, horizon);
            pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
}

void FillEllipse(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ priorBrush = SelectObject(dc, brush);
    HGDIOBJ priorPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, left, top, right, bottom);
    // A brush still selected into a device context cannot be deleted, so the prior objects go back
    // first.
    SelectObject(dc, priorPen);
    SelectObject(dc, priorBrush);
    DeleteObject(brush);
}

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    RECT rect = {left, top, right, bottom};
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Eight bars of pure and mixed colours, each with a strip of one-pixel
// stripes, to show what the lens picks.
void DrawColorBars(HDC dc, int left, int top)
{
    const COLORREF colors[] = {RGB(255, 0, 0),   RGB(255, 160, 0), RGB(255, 240, 0),
                               RGB(0, 200, 0),   RGB(0, 128, 255), RGB(80, 0, 200),
                               RGB(255, 255, 255), RGB(0, 0, 0)};
    for (int i = 0; i < 8; ++i) {
        int x = left + i * 40;
        FillBox(dc, x, top, x + 40, top + 60, colors[i]);
        // Every other column stays as the landscape; the stripes take the next bar's colour, the
        // last bar wrapping round to red.
        for (int stripe = 0; stripe < 40; stripe += 2)
            FillBox(dc, x + stripe, top + 60, x + stripe + 1, top + 80, colors[(i + 1) % 8]);
    }
}

void DrawLabel(HDC dc, const char* text, int height, int weight, int x, int y, COLORREF color)
{
    // Without antialiasing the letters keep exactly `color`, with no blended edge pixels.
    HFONT font = CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                             DEFAULT_PITCH, "Tahoma");
    HGDIOBJ priorFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    TextOutA(dc, x, y, text, lstrlenA(text));
    SelectObject(dc, priorFont);
    DeleteObject(font);
}

void DrawShapesAndText(HDC dc, int width, int height)
{
    FillEllipse(dc, width - 260, 60, width - 140, 180, RGB(255, 220, 90));
    FillEllipse(dc, width - 240, 80, width - 160, 160, RGB(255, 245, 180));
    for (int i = 0; i < 5; ++i)
        FillEllipse(dc, 80 + i * 36, 90 - (i % 2) * 14, 150 + i * 36, 140 - (i % 2) * 14,
                    RGB(250, 250, 255));
    DrawColorBars(dc, 60, height - 150);
    DrawLabel(dc, "Kestrum", 72, FW_BOLD, 60, 200, RGB(255, 255, 255));
    DrawLabel(dc, "a magnifying lens and colour picker", 20, FW_NORMAL, 64, 280,
              RGB(255, 255, 240));
    DrawLabel(dc, "drag it - Ctrl+Z / Shift+Z zoom - Ctrl+C copies the colour", 14, FW_NORMAL,
              64, 306, RGB(250, 240, 200));
}

}  // namespace

void DrawDemoScene(uint32_t* pixels, int width, int height)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownBitmap(screen, width, height, &bits);
    ReleaseDC(nullptr, screen);
    if (bits == nullptr) {
        PaintLandscape(pixels, width, height);
        DeleteDC(dc);
        return;
    }
    HGDIOBJ prior = SelectObject(dc, bitmap);
    uint32_t* canvas = static_cast<uint32_t*>(bits);
    PaintLandscape(canvas, width, height);
    DrawShapesAndText(dc, width, height);
    // GDI may still hold batched drawing calls; they must finish before the bitmap's memory is
    // read directly.
    GdiFlush();
    std::memcpy(pixels, canvas, static_cast<size_t>(width) * height * sizeof *pixels);
    SelectObject(dc, prior);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
