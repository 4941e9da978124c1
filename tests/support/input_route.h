// Kestrum tests - where the tests' input goes: SendInput, unless the test
// program chose another route at its start (real input: the X server's test
// extension, tests/support/xtest_input.h). A route gets every event as
// SendInput takes it, pointer moves absolute and scaled.
#pragma once

#include <windows.h>

using InputRoute = void (*)(const INPUT* inputs, UINT count);

// Sends all later input through `route`; null: through SendInput again.
void RouteInput(InputRoute route);

// Whether the input goes through a route: pressed on the display itself,
// which then knows the keys held, and never held back.
bool InputIsRouted();

// Sends `count` events through the route, or with SendInput.
void SendInputs(const INPUT* inputs, UINT count);
