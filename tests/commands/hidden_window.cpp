// Kestrum command tests - a hidden window of the test's own.
#include "tests/commands/hidden_window.h"

// Registers a window class and creates an unshown popup of it; when the name is already
// registered, the earlier procedure stays in force and `procedure` is ignored.
HWND MakeHiddenWindow(const char* className, WNDPROC procedure)
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
    return CreateWindowExA(0, className, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}
