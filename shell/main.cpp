// Kestrum - a magnifying lens and colour picker for the desktop.
// Entry point: settings, the lens window, and the message loop.
#include <windows.h>

#include "lens/geometry.h"
#include "lens/snapshot.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "shell/window.h"

namespace {

// A DLL that the system loads on demand once the program runs (uxtheme.dll
// for one) is looked for beside the executable first, where anyone who can
// write to the folder can plant one. Limit the search to System32 where the
// system can (SetDefaultDllDirectories: Windows 8, or Vista and 7 with update
// KB2533623; not XP), and take the current directory out of it everywhere.
void RestrictDllSearch()
{
    typedef BOOL(WINAPI * SetDefaultDllDirectoriesFunction)(DWORD);
    // void (*)() converts to and from any function type without a warning.
    auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories != nullptr)
        setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryA("");
}

bool RegisterLensClass()
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = LensWndProc;
    windowClass.hInstance = appInstance;
    windowClass.hIcon = LoadIconA(appInstance, MAKEINTRESOURCEA(IDI_LENS));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kLensClassName;
    return RegisterClassExA(&windowClass) != 0;
}

HWND CreateLensWindow()
{
    int32_t S = LensSettings.size;
    LensPoint start =
        StartPosition(S, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return CreateWindowExA(0, kLensClassName, kLensTitle, WS_POPUP | WS_VISIBLE, start.x,
                           start.y, S, S, nullptr, nullptr, appInstance, nullptr);
}

void ShapeLensWindow(HWND hwnd)
{
    LensBox box;
    if (LensRegionBox(LensSettings.size, LensSettings.round, &box)) {
        // The window owns the region from here on.
        SetWindowRgn(hwnd, CreateEllipticRgn(box.left, box.top, box.right, box.bottom), TRUE);
    }
}

int RunMessageLoop()
{
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    RestrictDllSearch();
    LoadSettings();
    appInstance = hInstance;
    if (!RegisterLensClass())
        return 0;
    // The first copy is the screen as it was before the lens appeared: some
    // platforms give a window's area that has not painted yet as black, and
    // the first frame would magnify that.
    CaptureScreen();
    HWND hwnd = CreateLensWindow();
    if (hwnd == nullptr)
        return 0;
    ShapeLensWindow(hwnd);
    ShowWindow(hwnd, nCmdShow);
    UpdateWindow(hwnd);
    return RunMessageLoop();
}
