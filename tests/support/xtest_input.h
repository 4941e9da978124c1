// Kestrum tests - real input: the support's pointer moves, buttons and keys
// sent through the X server's test extension (XTEST), the path a real
// mouse's and keyboard's events take, instead of SendInput. The host program
// xtest_driver (tests/programs/xtest_driver.c) is started at the first event
// and connects back to the test program over a local TCP connection; it ends
// when the test program does.
#pragma once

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

// Why the driver could not be reached or refused the last request; empty
// while all went well.
const std::string& RealInputFailure();
