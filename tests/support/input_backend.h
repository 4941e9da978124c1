// Kestrum tests - what an input backend does for the input interface
// (input.h): one is in use at a time, SendInput (sendinput_input.h) unless
// a test program chose another at its start. Each keeps its own state, and
// does what its way of making input needs that the other's does not.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "lens/geometry.h"
#include "tests/support/input.h"

struct InputBackend {
    // Sends one pointer move to screen point `at`.
    void (*movePointer)(POINT at);
    // Sends the button's events in order, down where `downs` says so, each
    // carrying the place `at`, or no place where it is null.
    void (*sendButtons)(MouseButton button, const std::vector<bool>& downs, const POINT* at);
    // Types one stroke into the foreground window.
    void (*typeStroke)(const KeyStroke& stroke);
    // A drag move to `to` that `window` has not followed to `expected`
    // within the usual lag; it stood at `before`. True once it stands at
    // `expected` after all; else `failure` says where it stands.
    bool (*unfollowedDragMove)(HWND window, POINT to, LensPoint expected, LensPoint before,
                               std::string* failure);
};

// Sends all later input through `backend`, which outlives its use.
void UseInputBackend(const InputBackend& backend);

// The backend that input goes through now.
const InputBackend& InputBackendInUse();

// The virtual keys of a set of modifiers, in the order they are pressed.
std::vector<WORD> ModifierKeys(unsigned modifiers);
