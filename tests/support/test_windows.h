// Kestrum tests - windows of the test program's own.
#pragma once

#include <windows.h>

// Registers a window class of the test program's with `procedure`, the
// arrow cursor, `style` and, unless null, `background`; once for each name.
void RegisterTestClass(const char* className, WNDPROC procedure, UINT style = 0,
                       HBRUSH background = nullptr);

// A hidden 1 x 1 popup of a class registered with `procedure`; its caller
// destroys it.
HWND MakeHiddenWindow(const char* className, WNDPROC procedure);

// A small window of the test process at `rect`, filled with `color`; it can
// take activation away from the lens. Its class asks for double clicks.
// The test's session destroys it.
HWND OpenTestWindow(const RECT& rect, COLORREF color);
