// Kestrum end-to-end tests - the backdrop's pattern, shared by the backdrop
// program and the tests that work out what the lens must show.
#pragma once

#include <cstdint>

// Colour (COLORREF layout, 0x00BBGGRR) of backdrop pixel (x, y): red is the
// low byte of x, green the low byte of y, and blue tells the 256-pixel tile,
// 20, 40, ... 240 on a 1024 x 768 screen and 4, 24, 44, 64 in the fourth row
// of tiles that larger screens have; the pattern repeats every 1024 pixels.
// So within 1024 x 1024 every pixel has a colour of its own, and none is
// black, white, the grid's grey 192, the crosshair's pure red or the lens's
// off-screen grey 128.
constexpr uint32_t BackdropColor(int32_t x, int32_t y)
{
    uint32_t red = static_cast<uint32_t>(x) & 0xFF;
    uint32_t green = static_cast<uint32_t>(y) & 0xFF;
    uint32_t tile = ((static_cast<uint32_t>(y) >> 8) & 3) * 4 + ((static_cast<uint32_t>(x) >> 8) & 3);
    uint32_t blue = (20 + 20 * tile) & 0xFF;
    return red | (green << 8) | (blue << 16);
}

// The patch colour the backdrop uses unless told otherwise: RGB(0,128,255),
// which the pattern never shows.
constexpr uint32_t kDefaultPatchColor = 0x00FF8000;

// Sent to the backdrop window (WM_APP + 1): show the patch with its top-left
// at (LOWORD(wParam), HIWORD(wParam)), LOWORD(lParam) wide and HIWORD(lParam)
// high; the backdrop repaints before it answers.
constexpr unsigned kBackdropPatchMessage = 0x8000 + 1;
