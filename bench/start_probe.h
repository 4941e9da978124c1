// Kestrum benchmarks - what the start and memory benchmarks look for on the
// screen.
#pragma once

#include <windows.h>

// The plain window's class and colour: RGB(0, 200, 0).
constexpr const char* kPlainWindowClassName = "Kestrum Plain Window";
const COLORREF kPlainWindowColor = 0x0000C800;

// The built-in lens's vertical crosshair runs down frame column 84; frame
// row 130 lies below the colour text, off the grid and inside the circle.
// Both programs stand at (W/2 - 80, H/2 - 80), so the probe is screen point
// (W/2 + 4, H/2 + 50).
const COLORREF kCrosshairColor = 0x000000FF;
inline POINT StartProbePoint(int W, int H)
{
    return {W / 2 + 4, H / 2 + 50};
}
