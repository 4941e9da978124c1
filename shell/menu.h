// Kestrum - the context menu and the About box.
#pragma once

#include <windows.h>

// WM_RBUTTONDOWN: shows the menu at the pointer. Returns 0.
LRESULT ShowContextMenu(HWND hwnd, LPARAM lParam);

// WM_COMMAND: About and Exit; any other command to DefWindowProcA.
LRESULT RunMenuCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);

// The About box's dialog procedure.
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
