// Kestrum tests - the X display's own answers, through the XTEST driver.
#include "tests/support/x_display.h"

#include <cstdint>
#include <cstdio>

#include "tests/support/xtest_link.h"

namespace {

// Whether the driver answers "yes" to `request`.
bool DriverSaysYes(const std::string& request)
{
    std::string answer;
    return AskDriver(request, &answer) && answer == "yes";
}

// Where the X window `xWindow` names has its top-left corner on the root.
bool XPlaceOf(const std::string& xWindow, POINT* at)
{
    std::string answer;
    int x, y;
    if (!AskDriver("where " + xWindow, &answer) ||
        std::sscanf(answer.c_str(), "at %d %d", &x, &y) != 2)
        return false;
    *at = {x, y};
    return true;
}

}  // namespace

std::string XWindowOf(HWND window)
{
    HANDLE xWindow = window != nullptr ? GetPropA(window, "__wine_x11_whole_window") : nullptr;
    return xWindow != nullptr ? std::to_string(reinterpret_cast<uintptr_t>(xWindow)) : "";
}

bool XFocusOn(const std::string& xWindow)
{
    return DriverSaysYes("focused " + xWindow);
}

bool XWindowPlace(HWND window, POINT* at)
{
    std::string xWindow = XWindowOf(window);
    return !xWindow.empty() && XPlaceOf(xWindow, at);
}

bool XPlacedAsThePlatformHasIt(HWND window)
{
    RECT rect;
    POINT at;
    return GetWindowRect(window, &rect) && XWindowPlace(window, &at) && at.x == rect.left &&
           at.y == rect.top;
}

bool XWindowKeptAbove(HWND window)
{
    std::string xWindow = XWindowOf(window);
    return !xWindow.empty() && DriverSaysYes("above " + xWindow);
}

bool WindowManagerRuns()
{
    return DriverSaysYes("wm");
}

bool KeyboardGrabbed()
{
    return DriverSaysYes("grabbed");
}

bool ReadXClipboard(std::string* text)
{
    std::string answer;
    if (!AskDriver("clipboard", &answer) || answer.compare(0, 5, "text ") != 0)
        return false;
    *text = answer.substr(5);
    return true;
}
