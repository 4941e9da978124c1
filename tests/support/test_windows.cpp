// Kestrum tests - the test program's own windows.
#include "tests/support/test_windows.h"

#include <set>
#include <string>

#include "tests/support/session.h"

namespace {

const char kTestWindowClass[] = "Kestrum Test Window";

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

}  // namespace

void RegisterTestClass(const char* className, WNDPROC procedure, UINT style, HBRUSH background)
{
    static std::set<std::string> registered;
    if (!registered.insert(className).second)
        return;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
}

HWND MakeHiddenWindow(const char* className, WNDPROC procedure)
{
    RegisterTestClass(className, procedure);
    return CreateWindowExA(0, className, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

HWND OpenTestWindow(const RECT& rect, COLORREF color)
{
    RegisterTestClass(kTestWindowClass, TestWindowProc, CS_DBLCLKS);
    HWND hwnd = CreateWindowExA(0, kTestWindowClass, "Kestrum test", WS_POPUP, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (hwnd == nullptr)
        return nullptr;
    AddToSession([hwnd] { DestroyWindow(hwnd); });
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(color));
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    return hwnd;
}
