// Kestrum drag benchmark - what the drag's floor window shows, for the
// benchmark to find it by.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr const char* kDragFloorClassName = "Kestrum Drag Floor";
constexpr const char* kDragFloorTitle = "Drag floor";

// Where the floor window first stands: near the top-left corner, clear of
// the lens's paths from the middle of the screen.
constexpr int kDragFloorStartLeft = 16;
constexpr int kDragFloorStartTop = 16;

// Frame pixel (x, y) of the floor's frame, as a 32-bit DIB holds it: red x,
// green y. Every pixel differs from its neighbours two pixels away, so old
// pixels carried along by a 2 px move never pass for the frame.
inline uint32_t DragFloorPixel(int x, int y)
{
    return static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
}

// The same pixel as the screen reads it.
inline COLORREF DragFloorColor(int x, int y)
{
    return RGB(x & 0xFF, y & 0xFF, 0x40);
}
