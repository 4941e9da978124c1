// Kestrum tests - test programs that see the screen in true
// pixels, as Kestrum does with its manifest.
#pragma once

#include <windows.h>

// Declares the calling process DPI-aware. On a scaled display the platform
// otherwise scales the process's windows and divides every coordinate and
// size it reports, the lens's rectangle and the screen's size among them.
// Looked up, because systems before Vista lack the call.
inline void DeclareDpiAware()
{
    using SetAwareFunction = BOOL(WINAPI*)();
    FARPROC found = GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware");
    if (found != nullptr)
        reinterpret_cast<SetAwareFunction>(reinterpret_cast<void*>(found))();
}
