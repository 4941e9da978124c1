// Kestrum command tests - a hidden window of the test's own, for the
// in-process tests of the shell.
#pragma once

#include <windows.h>

// Registers `className` with `procedure` (once is enough; a second
// registration fails harmlessly) and makes a hidden 1 x 1 popup of it.
HWND MakeHiddenWindow(const char* className, WNDPROC procedure);
