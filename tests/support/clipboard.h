// Kestrum tests - the clipboard, and the lens's copy to it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/input.h"

struct ClipboardText {
    std::string text;                   // up to the first zero byte
    std::vector<unsigned char> bytes;   // the whole block
    SIZE_T size = 0;                    // GlobalSize of the block
};

// Reads the CF_TEXT block; false when there is none or the clipboard is
// held by another program.
bool ReadClipboardText(ClipboardText* clipboard);

// Empties the clipboard and places `text` as CF_TEXT.
bool PutClipboardText(const char* text);

// Opens the clipboard from the test process and keeps it open until
// ReleaseClipboard, or the test's session ends.
bool HoldClipboard();
void ReleaseClipboard();

// The clipboard's sequence number: it changes with every change of content.
DWORD ClipboardSequence();

// Taps C with the modifiers and waits until the clipboard has changed.
bool TapCopyAndWait(unsigned modifiers);

// Sends C with the modifiers (Ctrl unless told) and reads what the lens
// placed on the clipboard.
bool CopyFromLens(ClipboardText* clipboard, unsigned modifiers = CtrlModifier);

// The "R,G,B" text of a colour, worked out here rather than by the program.
std::string ExpectedColorText(COLORREF color);
