// Kestrum tests - the main of a real-input test program: every test it
// runs, those of other folders compiled again into it among them, takes its
// input from the XTEST backend (xtest_input.h).
#pragma once

// Runs the program's tests with the XTEST backend in use, chosen once for
// all of them by a GoogleTest environment.
int RunTestsWithXtestInput(int argc, char** argv);
