// Kestrum tests - another program's windows as the platform reports them,
// and the waits for what they show.
#pragma once

#include <windows.h>

#include <string>

#include "lens/geometry.h"

// The window's rectangle in screen coordinates, its top-left as the lens
// rules take it, and its centre.
RECT WindowRect(HWND hwnd);
LensPoint WindowPosition(HWND hwnd);
POINT WindowCentre(HWND hwnd);

// Where window point (x, y) lies on the screen.
POINT ScreenPointOf(HWND hwnd, int x, int y);

// Whether the window's top-left is `place`, and its top-left as "(x, y)"
// for a message.
bool StandsAt(HWND hwnd, LensPoint place);
std::string PlaceText(HWND hwnd);

// Waits until the window's top-left is `expected`.
bool WaitForPosition(HWND hwnd, LensPoint expected);

// Whether the window is topmost (WS_EX_TOPMOST).
bool IsTopmost(HWND hwnd);

// The window's region box through GetWindowRgn; false (box untouched) when
// the window has no region.
bool WindowRegionBox(HWND hwnd, RECT* box);

// A copy of the window's region, or null when it has none; the caller
// deletes it.
HRGN CopyWindowRegion(HWND hwnd);

// Whether the window's region is the platform's elliptic region made from
// `box` (window coordinates).
bool WindowRegionIsEllipse(HWND hwnd, const RECT& box);

// Whether the window-relative point lies in the window's region; true
// everywhere in the rectangle when it has none.
bool InWindowRegion(HWND hwnd, int x, int y);

// The thread that runs a window.
DWORD WindowThread(HWND hwnd);

// What GetGUIThreadInfo tells of the thread: its menu and move modes, its
// active window. Wine flags a popup menu GUI_INMENUMODE alone, without
// GUI_POPUPMENUMODE, and names the popup itself as hwndMenuOwner. All zero
// when it cannot be read.
GUITHREADINFO GuiThreadInfo(DWORD threadId);

// The window that holds the mouse capture of `hwnd`'s thread, or null.
HWND CaptureOf(HWND hwnd);

// Whether the window's thread answers messages.
bool AnswersMessages(HWND hwnd);

// Whether part of the window waits to be painted.
bool PaintPending(HWND hwnd);

// Waits until the window shows a painted frame: its thread answers
// messages, nothing of it waits to be painted, and its pixels on the screen
// hold still.
bool WaitForPaintedFrame(HWND hwnd);

// A window for a failure message: its class, process and rectangle.
std::string WindowName(HWND window);

// The window that the platform's hit test puts at screen point `at`, for a
// failure message: its top-level window.
std::string HitTestName(POINT at);
