// Kestrum real-input tests - the Win32 end of the XTEST driver: a test
// program that links real_input.cpp sends all the harness's input (pointer
// moves, buttons, keys) through the X server's test extension, as a real
// mouse and keyboard would, instead of SendInput. The host program
// xtest_driver is started on first use and connects back to the test
// program; it ends when the test program does.
#pragma once

#include <string>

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

// Why the driver could not be reached or refused the last request; empty
// while all went well.
const std::string& RealInputFailure();
