// Kestrum drag benchmark - what the drag's floor window shows, for the
// benchmark to find it by.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr const char* kDragFloorClassName = "Kestrum Drag Floor";
constexpr const char* kDragFloorTitle = "Drag floor";

// The argument that makes the full floor, which also leaves WM_NCPAINT to
// DefWindowProcA and reads W and H for each move.
constexpr const char* kDragFloorFullArgument = "--full";

// Where the floor window first stands: near the top-left corner, clear of
// the lens's paths from the middle of the screen.
constexpr int kDragFloorStartLeft = 16;
constexpr int kDragFloorStartTop = 16;

// The floor's frame at (left, top) shows pattern pixel (x - left, y - top)
// at frame pixel (x, y): each pixel the window moves shifts the pattern a
// pixel within the frame, as each pixel the lens moves shifts its magnified
// picture Z pixels within its own. So neither the old frame moved along with
// the window (as the X server moves a window's pixels) nor the old pixels
// left where they were on the screen ever pass for the new frame. Pattern
// pixel (x, y), as a 32-bit DIB holds it: red the low byte of x, green the
// low byte of y, blue 0x40. Pixels two and four apart differ, and the
// pattern repeats every kDragFloorPeriod pixels.
constexpr int kDragFloorPeriod = 256;

inline uint32_t DragFloorPixel(int x, int y)
{
    return static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
}

// The same pixel as the screen reads it.
inline COLORREF DragFloorColor(int x, int y)
{
    return RGB(x & 0xFF, y & 0xFF, 0x40);
}
