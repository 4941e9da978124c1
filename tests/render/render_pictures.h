// Kestrum tests - pictures for the rendering tests: the colours of DIB
// surfaces, and a screen-sized pattern in which every pixel has a colour of
// its own.
#pragma once

#include <windows.h>

#include <cstdint>

#include "tests/support/screen.h"
#include "tests/support/surface.h"

// The COLORREF of one pixel as the bits hold it: GdiFlush after drawing.
COLORREF SurfaceColor(const Surface& surface, int x, int y);

// Pattern colour of pixel (x, y), 0 <= x < 1024, 0 <= y < 768: red and green
// hold the low bytes of x and y, blue their high bits over a base that
// `variant` (0 or 1) picks. No pattern colour is black, grey, red or the
// off-screen grey, so every overlay pixel stands out.
COLORREF PatternColor(int x, int y, int variant);

// Paints PatternColor(x, y, variant) into every pixel of `surface`.
void FillWithPattern(Surface& surface, int variant);
