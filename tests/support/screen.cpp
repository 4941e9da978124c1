// Kestrum tests - the screen's pixels.
#include "tests/support/screen.h"

#include <cstdio>

#include "tests/support/surface.h"
#include "tests/support/wait.h"

namespace {

// How many equal looks in a row count as a picture that holds still.
const int kStableLooks = 4;

BOOL CALLBACK AddMonitorRect(HMONITOR, HDC, LPRECT rect, LPARAM rects)
{
    reinterpret_cast<std::vector<RECT>*>(rects)->push_back(*rect);
    return TRUE;
}

bool SamePicture(const ScreenPicture& a, const ScreenPicture& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
           a.colors == b.colors;
}

}  // namespace

RECT VirtualScreenRect()
{
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
            top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

std::vector<RECT> MonitorRects()
{
    std::vector<RECT> rects;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitorRect, reinterpret_cast<LPARAM>(&rects));
    return rects;
}

bool OnAMonitor(const std::vector<RECT>& monitors, POINT point)
{
    for (const RECT& monitor : monitors)
        if (PtInRect(&monitor, point))
            return true;
    return false;
}

ScreenPicture CaptureScreenRect(const RECT& rect)
{
    ScreenPicture picture = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                             {}};
    if (picture.width <= 0 || picture.height <= 0)
        return picture;
    Surface copy = MakeDibSurface(picture.width, picture.height);
    // A copy reaching past the screen's edges fails as a whole: copy only
    // the part on the screen (all monitors), the rest stays black.
    RECT onScreen = VirtualScreenRect();
    IntersectRect(&onScreen, &onScreen, &rect);
    HDC screen = GetDC(nullptr);
    BitBlt(copy.dc, onScreen.left - rect.left, onScreen.top - rect.top,
           onScreen.right - onScreen.left, onScreen.bottom - onScreen.top, screen, onScreen.left,
           onScreen.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    GdiFlush();
    size_t count = static_cast<size_t>(picture.width) * picture.height;
    picture.colors.resize(count);
    for (size_t i = 0; i < count && copy.bits != nullptr; ++i)
        picture.colors[i] = ColorOfPixel(copy.bits[i]);
    FreeSurface(copy);
    return picture;
}

ScreenPicture CaptureWholeScreen()
{
    return CaptureScreenRect({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

COLORREF ScreenColorAt(int x, int y)
{
    RECT rect = {x, y, x + 1, y + 1};
    return CaptureScreenRect(rect).colors[0];
}

bool WaitForStillPicture(HWND hwnd, DWORD timeoutMs)
{
    ScreenPicture last = {};
    int equalLooks = 0;
    return WaitUntil([&] {
        RECT rect = {};
        GetWindowRect(hwnd, &rect);
        ScreenPicture now = CaptureScreenRect(rect);
        equalLooks = SamePicture(now, last) ? equalLooks + 1 : 0;
        last = now;
        return equalLooks + 1 >= kStableLooks;
    }, timeoutMs);
}

bool PictureColor(const ScreenPicture& picture, int x, int y, COLORREF* color)
{
    int column = x - picture.left;
    int row = y - picture.top;
    if (column < 0 || row < 0 || column >= picture.width || row >= picture.height)
        return false;
    *color = picture.colors[static_cast<size_t>(row) * picture.width + column];
    return true;
}

void PastePicture(ScreenPicture* whole, const ScreenPicture& part)
{
    for (int row = 0; row < part.height; ++row) {
        for (int column = 0; column < part.width; ++column) {
            int x = part.left + column - whole->left;
            int y = part.top + row - whole->top;
            if (x >= 0 && y >= 0 && x < whole->width && y < whole->height)
                whole->colors[static_cast<size_t>(y) * whole->width + x] =
                    part.colors[static_cast<size_t>(row) * part.width + column];
        }
    }
}

COLORREF ColorOfPixel(uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

uint32_t PixelOfColor(COLORREF color)
{
    return static_cast<uint32_t>(GetRValue(color)) << 16 |
           static_cast<uint32_t>(GetGValue(color)) << 8 | GetBValue(color);
}

std::string ColorName(COLORREF color)
{
    char text[24];
    std::snprintf(text, sizeof text, "(%d,%d,%d)", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}
