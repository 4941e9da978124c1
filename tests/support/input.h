// Kestrum tests - the pointer, the buttons and the keys, as a user works
// them. Every event goes to the input backend in use (input_backend.h):
// SendInput unless the test program chose real input at its start
// (xtest_input.h). Tests never know which one runs.
#pragma once

#include <windows.h>

#include <vector>

enum KeyModifier : unsigned {
    NoModifier = 0,
    CtrlModifier = 1,
    ShiftModifier = 2,
    AltModifier = 4,
};

enum MouseButton { LeftButton, RightButton };

// One key as the user types it: held `repeats` times with the modifiers.
struct KeyStroke {
    WORD key;
    unsigned modifiers;
    int repeats;
};

// Moves the pointer to screen point (x, y), on any monitor, and checks with
// GetCursorPos that it arrived, moving it again should the platform have put
// it back elsewhere. A pointer that never arrives is reported with what may
// hold it: the clip rectangle and the foreground.
bool MovePointerTo(int x, int y);

// Press and release the button at the place the pointer was last moved to,
// each event carrying it (see PressButtonAt). A button still down when the
// test's session ends is released then.
void PressButton(MouseButton button);
void ReleaseButton(MouseButton button);

// Presses the button with the press carrying its place, as a real mouse's
// does: under Wine a pointer event that the display hands another process
// late moves the platform's pointer back to where that event was, and a
// press sent without a place lands there.
void PressButtonAt(POINT at, MouseButton button);

// Moves to (x, y), then presses and releases the button there, each event
// carrying its place.
bool ClickAt(int x, int y, MouseButton button);

// Two left clicks at (x, y) within the double-click time.
bool DoubleClickAt(int x, int y);

// Holds the modifiers, presses and releases the key, lets the modifiers go.
void TapKey(WORD virtualKey, unsigned modifiers = NoModifier);

// Holds the modifiers, sends `repeats` key-downs of the key (as when it is
// held and repeats), one key-up, and lets the modifiers go.
void HoldKey(WORD virtualKey, int repeats, unsigned modifiers = NoModifier);

// Types each stroke in order.
void TypeKeys(const std::vector<KeyStroke>& strokes);
