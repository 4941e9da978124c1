// Kestrum tests - real input: the XTEST backend of the input interface.
// Pointer moves, buttons and keys go through the X server's test extension
// (XTEST), the path a real mouse's and keyboard's events take, made by the
// host's XTEST driver (xtest_link.h). A real-input test program chooses it
// for all its tests in its main (xtest_main.h).
#pragma once

#include <windows.h>

#include "tests/support/input_backend.h"

const InputBackend& XtestBackend();

// `taps` quick presses and releases of `virtualKey` with the modifiers
// (KeyModifier) held, sent to the foreground window as a user's quick taps
// come: `gapUs` microseconds apart, so that several wait before the first
// is handled. Real input only: the driver makes them on the display.
void TapQuickly(WORD virtualKey, unsigned modifiers, int taps, int gapUs);
