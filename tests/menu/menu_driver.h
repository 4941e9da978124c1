// Kestrum end-to-end tests - driving the context menu and the About box of a
// running lens: finding the popup and the box, opening them with real input,
// and screenshots for the eye when a test fails.
#pragma once

#include <windows.h>

#include <string>

#include "tests/e2e/harness.h"

// The visible popup menu window (class "#32768") of thread `threadId`, or
// null.
HWND FindPopupMenu(DWORD threadId);

// The visible About box: a dialog window (class "#32770") owned by `owner`,
// or null.
HWND FindAboutBox(HWND owner);

// The thread that runs a window.
DWORD WindowThread(HWND hwnd);

// What GetGUIThreadInfo tells of the thread: its menu and move modes, its
// active window. Wine flags a popup menu GUI_INMENUMODE alone, without
// GUI_POPUPMENUMODE, and names the popup itself as hwndMenuOwner. All zero
// when it cannot be read.
GUITHREADINFO GuiThreadInfo(DWORD threadId);

// Waits until the thread shows a popup menu; true with it in `popup`.
bool WaitForPopupMenu(DWORD threadId, HWND* popup);

// Waits until `owner` has an About box; true with it in `box`.
bool WaitForAboutBox(HWND owner, HWND* box);

// Waits until the window is gone or hidden.
bool WaitUntilClosed(HWND hwnd);

// Brings the lens to the front and right-clicks at screen point `at`; true
// once its popup menu is up, returned in `popup`.
bool OpenContextMenu(HWND lens, POINT at, HWND* popup);

// Opens the menu at `at` as above, takes its rectangle into `rect` and
// dismisses it with Esc; true once it has opened and closed again.
bool MenuRectOpenedAt(HWND lens, POINT at, RECT* rect);

// Opens the menu at the lens's centre and chooses About with its mnemonic;
// true once the box is up, returned in `box`.
bool OpenAboutBox(HWND lens, HWND* box);

// Makes the platform ready for a press in the box at screen point `at` and
// clicks there: the box on the display at `at`, in front and foreground,
// the pointer arrived and the platform's hit test giving the box. True once
// the click is sent; else `failure` says what was not so.
bool ClickInBox(HWND box, POINT at, std::string* failure);

// Presses the left button at screen point `at` in the box, moves the pointer
// by `offset` in four steps and releases it. True when the platform's move
// began, took the box along by `offset` and ended; else `failure` says what
// went wrong.
bool DragBoxBy(HWND box, POINT at, POINT offset, std::string* failure);

// The centre of a window, in screen coordinates.
POINT WindowCentre(HWND hwnd);

// The whole screen as it shows now.
ScreenPicture CaptureWholeScreen();

// Saves `picture` as a 24-bit BMP named `name` in the folder
// "failure-screenshots" of the working directory (CTest's: the test's build
// folder), made when missing; true with the file's full path in `path`.
bool SaveFailureScreenshot(const ScreenPicture& picture, const std::string& name,
                           std::string* path);
