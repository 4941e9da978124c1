// Kestrum tests - test programs that see the screen in true
// pixels, as Kestrum does with its manifest.
#pragma once

#include <windows.h>

// Declares the calling process aware of each monitor's DPI (per-monitor
// v2), or of the system's where the system has no such awareness (before
// Windows 10 1703). On a scaled display the platform otherwise scales the
// process's windows and divides every coordinate and size it reports, the
// lens's rectangle and the screen's size among them; a process aware of the
// system's DPI alone is scaled so too once the scale has changed since
// sign-in. Looked up, because older systems lack the calls; a refusal
// (already declared, as Wine 8 does for every process) leaves the
// awareness the process has.
inline void DeclareDpiAware()
{
    HMODULE user32 = GetModuleHandleA("user32.dll");
    using SetContextFunction = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    FARPROC setContext = GetProcAddress(user32, "SetProcessDpiAwarenessContext");
    if (setContext != nullptr &&
        reinterpret_cast<SetContextFunction>(reinterpret_cast<void*>(setContext))(
            DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        return;
    using SetAwareFunction = BOOL(WINAPI*)();
    FARPROC found = GetProcAddress(user32, "SetProcessDPIAware");
    if (found != nullptr)
        reinterpret_cast<SetAwareFunction>(reinterpret_cast<void*>(found))();
}
