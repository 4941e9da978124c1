// Kestrum end-to-end tests - what the harness's parts share beyond
// harness.h: one part's own state that another part's steps need.
#pragma once

#include <windows.h>

// ---------------------------------------------------------------- windows

// True once the window's rectangle on the screen has looked the same a few
// times in a row, polled until `timeoutMs`.
bool WaitForStillPicture(HWND hwnd, DWORD timeoutMs);

// Whether the window's thread answers a message within a second.
bool AnswersMessages(HWND hwnd);

// Whether part of the window waits to be painted.
bool PaintPending(HWND hwnd);

// A popup, not yet shown, of the test process's own window class, which fills
// itself with the colour in its user data and asks for double clicks.
HWND MakeTestWindow(const char* title, const RECT& rect);

// Destroys the windows OpenTestWindow made.
void DestroyTestWindows();

// ---------------------------------------------------------------- input

// Releases the keys and buttons the harness pressed and has not released.
void ReleaseHeldInput();
