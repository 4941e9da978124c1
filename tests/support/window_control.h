// Kestrum tests - what a test does to another program's windows from
// outside: moves one, has it repainted, hands the activation to one.
#pragma once

#include <windows.h>

// Moves the window as another program would, without keeping its old
// pixels, so the platform repaints all of it.
void MoveWindowTo(HWND hwnd, int left, int top);

// Marks the whole window for painting and waits until it has been painted.
bool RepaintAndWait(HWND hwnd);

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
