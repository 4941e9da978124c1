// Kestrum command tests - what the end-to-end command tests share on top of
// the harness: a lens over the backdrop that has the keyboard, a way to know
// that the input sent so far has been handled, and the lens's drag state as
// another program sees it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

// One key as the user types it: held `repeats` times with the modifiers.
struct KeyStroke {
    WORD key;
    unsigned modifiers;
    int repeats;
};

// Types each stroke in order.
void TypeKeys(const std::vector<KeyStroke>& strokes);

// Starts Kestrum with the settings `settings` (written to its file), waits
// for its first frame and gives it the keyboard.
bool StartLensWithKeyboard(const LensSettingsRecord& settings, StartedProcess* lens,
                           std::string* directory = nullptr);

// Sends Ctrl+C and waits until the lens has changed the clipboard. The lens
// takes keys and mouse messages in the order they were sent, so everything
// sent before has been handled when this returns true.
bool WaitForInputHandled();

// Sends C with the modifiers (Ctrl unless told) and reads what the lens
// placed on the clipboard.
bool CopyFromLens(ClipboardText* clipboard, unsigned modifiers = CtrlModifier);

// Waits until the window's top-left is `expected`.
bool WaitForPosition(HWND hwnd, LensPoint expected);

// Whether the window is topmost (WS_EX_TOPMOST).
bool IsTopmost(HWND hwnd);

// The window that holds the mouse capture of `hwnd`'s thread, or null.
HWND CaptureOf(HWND hwnd);

// Where frame point (x, y) of the lens lies on the screen.
POINT ScreenPointOf(HWND lens, int x, int y);

// `settings` with another zoom.
LensSettingsRecord WithZoom(LensSettingsRecord settings, int32_t zoom);

// The "R,G,B" text of a colour, worked out here rather than by the program.
std::string ExpectedColorText(COLORREF color);

// Overwrites the settings file in `directory`; null text deletes it.
bool RewriteSettingsFile(const std::string& directory, const char* iniText);
