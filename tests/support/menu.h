// Kestrum tests - driving the context menu and the About box of a running
// lens: finding the popup and the box, opening them with real input, and
// pressing and dragging in the box.
#pragma once

#include <windows.h>

#include <string>

// The visible popup menu window (class "#32768") of thread `threadId`, or
// null.
HWND FindPopupMenu(DWORD threadId);

// The visible About box: a dialog window (class "#32770") owned by `owner`,
// or null.
HWND FindAboutBox(HWND owner);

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

// The same steps as ClickInBox, then only the press: the caller releases.
bool PressInBox(HWND box, POINT at, std::string* failure);

// Presses the left button at screen point `at` in the box, moves the pointer
// by `offset` in four steps and releases it. True when the platform's move
// began, took the box along by `offset` and ended; else `failure` says what
// went wrong.
bool DragBoxBy(HWND box, POINT at, POINT offset, std::string* failure);

// The About box's controls in the order of its template, which is the order
// the dialog manager makes them in.
enum AboutControl { IconControl, VersionLine, CreditLine, ContactLine, CloseMark };

HWND AboutControlOf(HWND box, AboutControl which);

// The close mark's black pixels, (column, row) from its top-left: a 7 x 7 X.
const POINT kCloseMarkBlackPixels[] = {
    {1, 0}, {5, 0}, {2, 1}, {4, 1}, {2, 2}, {4, 2}, {3, 3},
    {2, 4}, {4, 4}, {2, 5}, {4, 5}, {1, 6}, {5, 6},
};
