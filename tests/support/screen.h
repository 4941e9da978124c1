// Kestrum tests - the screen's pixels, read through GetDC(NULL) as any
// program reads them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A rectangle of colours (COLORREF, 0x00BBGGRR) whose top-left lies at
// (left, top) in screen coordinates.
struct ScreenPicture {
    int left;
    int top;
    int width;
    int height;
    std::vector<COLORREF> colors;  // top row first
};

// The rectangle round all monitors, in screen coordinates; with one
// monitor, the screen.
RECT VirtualScreenRect();

// The rectangles of all monitors, in screen coordinates.
std::vector<RECT> MonitorRects();

// Whether a screen point is on one of `monitors`. The virtual screen's
// corners beside monitors of different heights belong to none.
bool OnAMonitor(const std::vector<RECT>& monitors, POINT point);

// Reads a rectangle of the screen into a 32-bit DIB; what lies beyond all
// monitors reads black.
ScreenPicture CaptureScreenRect(const RECT& rect);

// The whole primary screen as it shows now.
ScreenPicture CaptureWholeScreen();

// The colour at one screen point.
COLORREF ScreenColorAt(int x, int y);

// True once the window's rectangle on the screen has looked the same a few
// times in a row, polled until `timeoutMs`.
bool WaitForStillPicture(HWND hwnd, DWORD timeoutMs);

// Colour of screen point (x, y) in `picture`; false outside it.
bool PictureColor(const ScreenPicture& picture, int x, int y, COLORREF* color);

// Copies `part` into `whole` where they overlap, at the same screen place.
void PastePicture(ScreenPicture* whole, const ScreenPicture& part);

// A pixel of a 32-bit DIB (0x00RRGGBB) as a colour, and back.
COLORREF ColorOfPixel(uint32_t pixel);
uint32_t PixelOfColor(COLORREF color);

// "(r,g,b)" of a colour, for failure messages.
std::string ColorName(COLORREF color);
