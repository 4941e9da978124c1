// Kestrum tests - the SendInput backend of the input interface: events made
// up by the test program, as another program sends them. The backend in use
// unless a test program chooses another.
#pragma once

#include <windows.h>

#include "tests/support/input_backend.h"

const InputBackend& SendInputBackend();

// The absolute pointer move to screen point `at`, as SendInput takes it:
// 0..65535 over all monitors. For a caller that must send moves made ahead
// itself (the drag benchmark, which times each one from its sending).
INPUT AbsolutePointerMove(POINT at);
