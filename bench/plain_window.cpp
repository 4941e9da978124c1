// Kestrum benchmarks - the floor of a start and of the lens's memory: a
// minimal program that shows a plain 160 x 160 window, filled by the
// platform with its class brush, where the lens would stand.
//   --capture  first reads the whole screen into a new bitmap, as the lens
//              must before its window appears, and holds it;
//   --frames   also holds two frames of the lens's size, each written once,
//              as much as a lens that paints holds besides its snapshot.
// Ended by the benchmark.
#include <windows.h>

#include <cstring>

#include "bench/start_probe.h"
#include "settings/lens_settings.h"
#include "tests/support/surface.h"

namespace {

const int kHeldFrames = 2;

// Every pixel of the frame written, so that its pages are the process's.
Surface WrittenFrame(int S)
{
    Surface frame = MakeDibSurface(S, S);
    for (int i = 0; frame.bits != nullptr && i < S * S; ++i)
        frame.bits[i] = 0x00336699;
    return frame;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int nCmdShow)
{
    int W = GetSystemMetrics(SM_CXSCREEN);
    int H = GetSystemMetrics(SM_CYSCREEN);
    const int S = kBuiltInSettings.size;
    bool capture = std::strstr(commandLine, "--capture") != nullptr;
    bool frames = std::strstr(commandLine, "--frames") != nullptr;
    Surface copy = {};
    if (capture)
        copy = CopyScreenToNewSurface(W, H);
    Surface held[kHeldFrames] = {};
    for (int i = 0; frames && i < kHeldFrames; ++i)
        held[i] = WrittenFrame(S);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = CreateSolidBrush(kPlainWindowColor);
    windowClass.lpszClassName = kPlainWindowClassName;
    if (RegisterClassA(&windowClass) == 0)
        return 1;
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "Plain", WS_POPUP | WS_VISIBLE,
                                  W / 2 - S / 2, H / 2 - S / 2, S, S, nullptr, nullptr, instance,
                                  nullptr);
    if (window == nullptr)
        return 1;
    ShowWindow(window, nCmdShow);
    UpdateWindow(window);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    for (int i = 0; frames && i < kHeldFrames; ++i)
        FreeSurface(held[i]);
    if (capture)
        FreeSurface(copy);
    return 0;
}
