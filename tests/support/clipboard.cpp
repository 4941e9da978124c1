// Kestrum tests - the clipboard.
#include "tests/support/clipboard.h"

#include <cstdio>

#include "tests/support/session.h"
#include "tests/support/test_windows.h"
#include "tests/support/wait.h"

namespace {

SessionItem clipboardHold;  // while the test process holds the clipboard open: its end
HWND clipboardOwner;        // the hidden window the test process uses the clipboard with

// Stays for the life of the test process, so what it placed stays too.
HWND ClipboardOwner()
{
    if (clipboardOwner == nullptr)
        clipboardOwner = MakeHiddenWindow("Kestrum Test Clipboard", DefWindowProcA);
    return clipboardOwner;
}

}  // namespace

bool ReadClipboardText(ClipboardText* clipboard)
{
    bool held = clipboardHold != 0;
    if (!held && !OpenClipboard(ClipboardOwner()))
        return false;
    bool read = false;
    HANDLE data = GetClipboardData(CF_TEXT);
    const unsigned char* bytes = data != nullptr ? static_cast<const unsigned char*>(GlobalLock(data))
                                                 : nullptr;
    if (bytes != nullptr) {
        clipboard->size = GlobalSize(data);
        clipboard->bytes.assign(bytes, bytes + clipboard->size);
        size_t length = 0;
        while (length < clipboard->size && bytes[length] != 0)
            ++length;
        clipboard->text.assign(reinterpret_cast<const char*>(bytes), length);
        GlobalUnlock(data);
        read = true;
    }
    if (!held)
        CloseClipboard();
    return read;
}

bool PutClipboardText(const char* text)
{
    if (clipboardHold != 0 || !OpenClipboard(ClipboardOwner()))
        return false;
    size_t size = lstrlenA(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    bool placed = false;
    if (block != nullptr && EmptyClipboard()) {
        char* bytes = static_cast<char*>(GlobalLock(block));
        CopyMemory(bytes, text, size);
        GlobalUnlock(block);
        placed = SetClipboardData(CF_TEXT, block) != nullptr;
    }
    if (!placed && block != nullptr)
        GlobalFree(block);
    CloseClipboard();
    return placed;
}

bool HoldClipboard()
{
    if (clipboardHold == 0 && OpenClipboard(ClipboardOwner()))
        clipboardHold = AddToSession([] {
            CloseClipboard();
            clipboardHold = 0;
        });
    return clipboardHold != 0;
}

void ReleaseClipboard()
{
    EndSessionItem(clipboardHold);
}

DWORD ClipboardSequence()
{
    return GetClipboardSequenceNumber();
}

bool TapCopyAndWait(unsigned modifiers)
{
    DWORD before = ClipboardSequence();
    TapKey('C', modifiers);
    return WaitUntil([&] { return ClipboardSequence() != before; });
}

bool CopyFromLens(ClipboardText* clipboard, unsigned modifiers)
{
    // Only once the lens has the clipboard open may the test open it: were
    // the test first, the lens's copy would find it held and do nothing.
    return TapCopyAndWait(modifiers) && WaitUntil([&] {
        return GetOpenClipboardWindow() == nullptr && ReadClipboardText(clipboard);
    });
}

std::string ExpectedColorText(COLORREF color)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d,%d,%d", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}
