// Kestrum tests - what the X display, rather than the platform, says of
// the windows and the keyboard, asked through the XTEST driver
// (xtest_link.h). Each answers false too when the driver does not answer.
#pragma once

#include <windows.h>

#include <string>

// The X window that shows `window`, as the driver names it; empty when the
// platform has none for it.
std::string XWindowOf(HWND window);

// Whether the X keyboard focus is on the X window `xWindow` names.
bool XFocusOn(const std::string& xWindow);

// Where the X window that shows `window` has its top-left corner on the
// root: where the display, not the platform, has it. False too when the
// window has no X window.
bool XWindowPlace(HWND window, POINT* at);

// Whether the X window that shows `window` stands where the platform has
// the window.
bool XPlacedAsThePlatformHasIt(HWND window);

// Whether the window manager keeps the X window that shows `window` above
// the others (_NET_WM_STATE_ABOVE), as it does for a topmost window once it
// has taken the request.
bool XWindowKeptAbove(HWND window);

// Whether a window manager announces itself on the display
// (_NET_SUPPORTING_WM_CHECK on the root window).
bool WindowManagerRuns();

// Whether another X client holds the keyboard grabbed, as a window manager
// does while it moves a window.
bool KeyboardGrabbed();

// The text of the X clipboard (the CLIPBOARD selection, as UTF-8); false
// too when no program owns it or the owner gives no text.
bool ReadXClipboard(std::string* text);
