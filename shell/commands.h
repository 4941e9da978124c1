// Kestrum - mouse and keyboard commands of the lens.
#pragma once

#include <windows.h>

// Nonzero from a left-button press to the next left-button release.
extern int dragging;

// WM_KEYDOWN: Ctrl+Z zooms in, Shift+Z out, Ctrl+C copies the colour text,
// the arrows nudge; every other key does nothing.
void RunKeyCommand(HWND hwnd, WPARAM key);

// Places the picked colour's text on the clipboard as CF_TEXT.
void CopyColorText(HWND hwnd);

// Moves the lens one pixel for an arrow key.
void NudgeLens(HWND hwnd, WPARAM key);

// WM_WINDOWPOSCHANGED: a move the lens did not make itself, a window
// manager's late answer to one it did make among them.
void NoteLensPlace(const WINDOWPOS* position);

// Paints the whole lens now, before returning.
void RepaintLens(HWND hwnd);

// WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP: the drag.
void BeginDrag(HWND hwnd);
void DragLens(HWND hwnd, LPARAM lParam);
void EndDrag(HWND hwnd);

// WM_LBUTTONDBLCLK: back to the zoom stored in the settings file.
void ResetZoom(HWND hwnd);
