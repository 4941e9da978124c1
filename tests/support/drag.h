// Kestrum tests - a window dragged with the pointer, one move at a time.
#pragma once

#include <windows.h>

#include <string>

#include "lens/geometry.h"

// How long a drag's move may take to reach the window before it counts as
// held back.
constexpr DWORD kHeldBackMs = 3000;

// While `window` is dragged: moves the pointer to `to` and waits until the
// window stands at `expected`, where it stood at `before`. A move the window
// has not followed within kHeldBackMs goes to the input backend: SendInput's
// moves are now and then held back by the platform and are then caught up,
// real input's never are and fail there. False when the window does not end
// at `expected`, with `failure` saying where it stood.
bool DragPointerTo(HWND window, POINT to, LensPoint expected, LensPoint before,
                   std::string* failure);
