// Kestrum benchmark - the floor of a start: a minimal program that shows a
// plain 160 x 160 window, filled by the platform with its class brush, where
// the lens would stand. With --capture it first reads the whole screen into
// a new bitmap, as the lens must before its window appears, and holds it.
// Ended by the benchmark.
#include <windows.h>

#include <cstring>

#include "bench/screen_copy.h"
#include "bench/start_probe.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int nCmdShow)
{
    int W = GetSystemMetrics(SM_CXSCREEN);
    int H = GetSystemMetrics(SM_CYSCREEN);
    bool capture = std::strcmp(commandLine, "--capture") == 0;
    ScreenCopy copy = {};
    if (capture)
        copy = CopyScreenToNewBitmap(W, H);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = CreateSolidBrush(kPlainWindowColor);
    windowClass.lpszClassName = "Kestrum Plain Window";
    if (RegisterClassA(&windowClass) == 0)
        return 1;
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "Plain", WS_POPUP | WS_VISIBLE,
                                  W / 2 - 80, H / 2 - 80, 160, 160, nullptr, nullptr, instance,
                                  nullptr);
    if (window == nullptr)
        return 1;
    ShowWindow(window, nCmdShow);
    UpdateWindow(window);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    if (capture)
        FreeScreenCopy(copy);
    return 0;
}
