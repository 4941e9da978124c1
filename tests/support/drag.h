// Kestrum tests - a window dragged with the pointer, one move at a time.
#pragma once

#include <windows.h>

#include <string>

#include "lens/geometry.h"

// How long a drag's move may take to reach the window before it counts as
// held back.
constexpr DWORD kHeldBackMs = 3000;

// While `window` is dragged: moves the pointer to `to` and waits until the
// window stands at `expected`. The platform now and then holds a move made
// with SendInput back until the pointer moves again, or hands the window an
// older pointer event after the newer ones: the pointer then goes a pixel
// aside and back (see NudgeUntilFollowed). Should a late pointer event have
// put the pointer back elsewhere, it is moved here again. Real input (a
// route) is never held back. False when the window does not end at
// `expected`, with `failure` saying where it stood.
bool DragPointerTo(HWND window, POINT to, LensPoint expected, LensPoint before,
                   std::string* failure);
