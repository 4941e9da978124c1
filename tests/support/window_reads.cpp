// Kestrum tests - windows read from outside.
#include "tests/support/window_reads.h"

#include <cstdio>

#include "tests/support/screen.h"
#include "tests/support/wait.h"

RECT WindowRect(HWND hwnd)
{
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    return rect;
}

LensPoint WindowPosition(HWND hwnd)
{
    RECT rect = WindowRect(hwnd);
    return {rect.left, rect.top};
}

POINT WindowCentre(HWND hwnd)
{
    RECT rect = WindowRect(hwnd);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

POINT ScreenPointOf(HWND hwnd, int x, int y)
{
    LensPoint topLeft = WindowPosition(hwnd);
    return {topLeft.x + x, topLeft.y + y};
}

bool StandsAt(HWND hwnd, LensPoint place)
{
    LensPoint now = WindowPosition(hwnd);
    return now.x == place.x && now.y == place.y;
}

std::string PlaceText(HWND hwnd)
{
    LensPoint now = WindowPosition(hwnd);
    return "(" + std::to_string(now.x) + ", " + std::to_string(now.y) + ")";
}

bool WaitForPosition(HWND hwnd, LensPoint expected)
{
    return WaitUntil([&] { return StandsAt(hwnd, expected); });
}

bool IsTopmost(HWND hwnd)
{
    return (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

bool WindowRegionBox(HWND hwnd, RECT* box)
{
    HRGN region = CopyWindowRegion(hwnd);
    if (region == nullptr)
        return false;
    GetRgnBox(region, box);
    DeleteObject(region);
    return true;
}

HRGN CopyWindowRegion(HWND hwnd)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(hwnd, region) == ERROR) {
        DeleteObject(region);
        return nullptr;
    }
    return region;
}

bool WindowRegionIsEllipse(HWND hwnd, const RECT& box)
{
    HRGN region = CopyWindowRegion(hwnd);
    if (region == nullptr)
        return false;
    HRGN ellipse = CreateEllipticRgn(box.left, box.top, box.right, box.bottom);
    // Point by point: the window's copy of a region may be split into other
    // rectangles than a fresh one, which EqualRgn tells apart.
    bool same = true;
    for (int y = box.top - 1; same && y <= box.bottom; ++y)
        for (int x = box.left - 1; same && x <= box.right; ++x)
            same = (PtInRegion(region, x, y) != 0) == (PtInRegion(ellipse, x, y) != 0);
    DeleteObject(ellipse);
    DeleteObject(region);
    return same;
}

bool InWindowRegion(HWND hwnd, int x, int y)
{
    HRGN region = CopyWindowRegion(hwnd);
    if (region == nullptr)
        return true;
    bool inside = PtInRegion(region, x, y) != 0;
    DeleteObject(region);
    return inside;
}

DWORD WindowThread(HWND hwnd)
{
    return GetWindowThreadProcessId(hwnd, nullptr);
}

GUITHREADINFO GuiThreadInfo(DWORD threadId)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(threadId, &info))
        info = {};
    return info;
}

HWND CaptureOf(HWND hwnd)
{
    return GuiThreadInfo(WindowThread(hwnd)).hwndCapture;
}

bool AnswersMessages(HWND hwnd)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
}

bool PaintPending(HWND hwnd)
{
    return GetUpdateRect(hwnd, nullptr, FALSE) != 0;
}

bool WaitForPaintedFrame(HWND hwnd)
{
    return WaitUntil([&] {
        return IsWindowVisible(hwnd) && AnswersMessages(hwnd) && !PaintPending(hwnd);
    }) && WaitForStillPicture(hwnd, kWaitTimeoutMs);
}

std::string WindowName(HWND window)
{
    if (window == nullptr)
        return "no window";
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    RECT rect = WindowRect(window);
    char name[160];
    std::snprintf(name, sizeof name, "a window of class \"%s\" (process %lu) at (%ld, %ld)-(%ld, %ld)",
                  className, process, rect.left, rect.top, rect.right, rect.bottom);
    return name;
}

std::string HitTestName(POINT at)
{
    return WindowName(GetAncestor(WindowFromPoint(at), GA_ROOT));
}
