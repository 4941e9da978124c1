// Kestrum - the lens window: its class, its procedure and the program's
// module handle.
#pragma once

#include <windows.h>

// The program's module instance; resources are loaded from it.
extern HINSTANCE appInstance;

extern const char kLensClassName[];  // "Brelix Window"
extern const char kLensTitle[];      // "Kestrum"

// The lens window's procedure: routes ten messages to their handlers,
// notes the lens's place from WM_WINDOWPOSCHANGED, and hands that and
// everything else to DefWindowProcA.
LRESULT CALLBACK LensWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
