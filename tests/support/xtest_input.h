// Kestrum tests - real input: the support's pointer moves, buttons and keys
// sent through the X server's test extension (XTEST), the path a real
// mouse's and keyboard's events take, instead of SendInput. The host program
// xtest_driver (tests/programs/xtest_driver.c) is started at the first event
// and connects back to the test program over a local TCP connection; it ends
// when the test program does.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

// The route for a whole test program, installed as a GoogleTest
// environment before the tests run.
class XtestInput : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

// The main of a real-input test program: runs its tests, those of other
// folders compiled again into it among them, with XtestInput installed.
int RunTestsWithXtestInput(int argc, char** argv);

// The text of the X clipboard (the CLIPBOARD selection, as UTF-8); false
// when no program owns it, the owner gives no text or the driver does not
// answer.
bool ReadXClipboard(std::string* text);

// Whether a window manager announces itself on the display
// (_NET_SUPPORTING_WM_CHECK on the root window); false too when the driver
// does not answer.
bool WindowManagerRuns();

// Whether another X client holds the keyboard grabbed, as a window manager
// does while it moves a window; false too when the driver does not answer.
bool KeyboardGrabbed();

// Where the X window that shows `window` has its top-left corner on the
// root: where the display, not the platform, has it. False when the driver
// does not answer or the window has no X window.
bool XWindowPlace(HWND window, POINT* at);

// Whether the window manager keeps the X window that shows `window` above
// the others (_NET_WM_STATE_ABOVE), as it does for a topmost window once it
// has taken the request. False too when the driver does not answer.
bool XWindowKeptAbove(HWND window);

// `taps` quick presses and releases of `virtualKey` with the modifiers
// (KeyModifier) held, sent to the foreground window as a user's quick taps
// come: `gapUs` microseconds apart, so that several wait before the first
// is handled.
void TapQuickly(WORD virtualKey, unsigned modifiers, int taps, int gapUs);

// Why the driver could not be reached or refused the last request; empty
// while all went well.
const std::string& RealInputFailure();
