// Kestrum benchmark - the floor of a start: a minimal program that shows a
// plain 160 x 160 window, filled by the platform with its class brush, where
// the lens would stand. Ended by the benchmark.
#include <windows.h>

#include "bench/start_probe.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int nCmdShow)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = CreateSolidBrush(kPlainWindowColor);
    windowClass.lpszClassName = "Kestrum Plain Window";
    if (RegisterClassA(&windowClass) == 0)
        return 1;
    int W = GetSystemMetrics(SM_CXSCREEN);
    int H = GetSystemMetrics(SM_CYSCREEN);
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
    return 0;
}
