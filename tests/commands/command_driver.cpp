// Kestrum command tests - the shared steps of the end-to-end command tests.
#include "tests/commands/command_driver.h"

#include <cstdio>

// Drives the lens from outside with keystrokes and observes it through state other programs can
// read: clipboard, window position, style and mouse capture. Tests start the lens with the
// keyboard first, because the copy-based waits need their keys to reach it. Those waits share one
// helper, which takes a changed clipboard sequence number as the sign that the copy key was
// handled.
void TypeKeys(const std::vector<KeyStroke>& strokes)
{
    for (const KeyStroke& stroke : strokes)
        HoldKey(stroke.key, stroke.repeats, stroke.modifiers);
}

bool StartLensWithKeyboard(const LensSettingsRecord& settings, StartedProcess* lens,
                           std::string* directory)
{
    return StartKestrum(SettingsText(settings).c_str(), lens, directory) &&
           BringToForeground(lens->window);
}

namespace {

bool WaitForCopy(unsigned modifiers)
{
    // Read before the key is sent: a copy finished before this reading would never show as a
    // change.
    DWORD before = ClipboardSequence();
    TapKey('C', modifiers);
    return WaitUntil([&] { return ClipboardSequence() != before; });
}

}  // namespace

bool WaitForInputHandled()
{
    return WaitForCopy(CtrlModifier);
}

bool CopyFromLens(ClipboardText* clipboard, unsigned modifiers)
{
    // Only once the lens has the clipboard open may the test open it: were
    // the test first, the lens's copy would find it held and do nothing.
    return WaitForCopy(modifiers) && WaitUntil([&] {
        return GetOpenClipboardWindow() == nullptr && ReadClipboardText(clipboard);
    });
}

bool WaitForPosition(HWND hwnd, LensPoint expected)
{
    return WaitUntil([&] {
        LensPoint now = WindowPosition(hwnd);
        return now.x == expected.x && now.y == expected.y;
    });
}

bool IsTopmost(HWND hwnd)
{
    return (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

HWND CaptureOf(HWND hwnd)
{
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the size is set, and a failed query returns the same null as
    // no capture.
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info))
        return nullptr;
    return info.hwndCapture;
}

POINT ScreenPointOf(HWND lens, int x, int y)
{
    LensPoint topLeft = WindowPosition(lens);
    return {topLeft.x + x, topLeft.y + y};
}

LensSettingsRecord WithZoom(LensSettingsRecord settings, int32_t zoom)
{
    settings.zoom = zoom;
    return settings;
}

std::string ExpectedColorText(COLORREF color)
{
    char text[16];
    // The longest text, "255,255,255", takes 12 bytes with its terminator.
    std::snprintf(text, sizeof text, "%d,%d,%d", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}

bool RewriteSettingsFile(const std::string& directory, const char* iniText)
{
    // The name is appended directly, so `directory` must end with a separator.
    std::string path = directory + "Brelix.ini";
    if (iniText == nullptr)
        return DeleteFileA(path.c_str()) != 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    size_t length = lstrlenA(iniText);
    bool written = std::fwrite(iniText, 1, length, file) == length;
    // Closing comes first so that a short write still releases the file; buffered bytes may fail
    // only here.
    return std::fclose(file) == 0 && written;
}
