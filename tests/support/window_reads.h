// Kestrum tests - another program's windows as the platform reports them,
// and the few things a test does to them from outside.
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

// Moves the window as another program would, without keeping its old
// pixels, so the platform repaints all of it.
void MoveWindowTo(HWND hwnd, int left, int top);

// Marks the whole window for painting and waits until it has been painted.
bool RepaintAndWait(HWND hwnd);

// Waits until the window shows a painted frame: its thread answers
// messages, nothing of it waits to be painted, and its pixels on the screen
// hold still.
bool WaitForPaintedFrame(HWND hwnd);

// Makes the window the foreground window and checks that it is.
bool BringToForeground(HWND hwnd);

// Waits until `hwnd`'s thread has let the activation go. Under Wine a thread
// slow to take the news that another window is in front can find itself in
// front again by then, and then it never lets go: a quick away and back
// would leave it active throughout.
bool WaitForActivationLost(HWND hwnd);

// Makes `other` the foreground window and waits until `hwnd`'s thread has
// let the activation go.
bool TakeActivationFrom(HWND hwnd, HWND other);

// A window for a failure message: its class, process and rectangle.
std::string WindowName(HWND window);

// The window that the platform's hit test puts at screen point `at`, for a
// failure message: its top-level window.
std::string HitTestName(POINT at);
