// Kestrum end-to-end tests - a hook library that makes the platform refuse
// to create the lens window: as a computer-based-training hook set for the
// whole desktop, it vetoes the creation of any window of the lens's class
// and lets every other window be.
#include <windows.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK LensWindowVetoHook(int code, WPARAM wParam,
                                                                   LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        char className[32] = "";
        GetClassNameA(reinterpret_cast<HWND>(wParam), className, sizeof className);
        if (lstrcmpA(className, "Brelix Window") == 0)
            return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
