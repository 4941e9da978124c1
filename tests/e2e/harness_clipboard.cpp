// Kestrum end-to-end tests - the harness: the clipboard, as the test process reads and fills it.
#include "tests/e2e/harness.h"

#include "tests/e2e/harness_parts.h"

namespace {

bool clipboardHeld;   // the test process holds the clipboard open
HWND clipboardOwner;  // hidden window the test process uses the clipboard with

// Stays for the life of the test process, so what it placed stays too.
HWND ClipboardOwner()
{
    if (clipboardOwner == nullptr)
        clipboardOwner = MakeTestWindow("Kestrum test clipboard", {0, 0, 1, 1});
    return clipboardOwner;
}

}  // namespace

// ---------------------------------------------------------------- clipboard

bool ReadClipboardText(ClipboardText* clipboard)
{
    if (!clipboardHeld && !OpenClipboard(ClipboardOwner()))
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
    if (!clipboardHeld)
        CloseClipboard();
    return read;
}

bool PutClipboardText(const char* text)
{
    if (clipboardHeld || !OpenClipboard(ClipboardOwner()))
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
    if (!clipboardHeld)
        clipboardHeld = OpenClipboard(ClipboardOwner()) != 0;
    return clipboardHeld;
}

void ReleaseClipboard()
{
    if (clipboardHeld)
        CloseClipboard();
    clipboardHeld = false;
}

DWORD ClipboardSequence()
{
    return GetClipboardSequenceNumber();
}
