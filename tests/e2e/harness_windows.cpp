// Kestrum end-to-end tests - the harness: waiting, windows and their state.
#include "tests/e2e/harness.h"

#include "tests/e2e/harness_parts.h"

namespace {

// Waits for windows and screen contents to settle, and makes the plain coloured windows that tests
// put beside the lens. Waits run through WaitUntil, which handles this thread's messages between
// tries, so the test windows can paint while a test waits. Windows from OpenTestWindow are listed
// until DestroyTestWindows, and their procedure reads the fill colour from the window's user data.
// The region helpers copy a window's region into a scratch one and delete it before they return.
const char kTestWindowClass[] = "Kestrum Test Window";

// Polls between two looks at the screen, and how many equal looks in a row
// count as a picture that holds still.
const DWORD kPollIntervalMs = 20;
const int kStableLooks = 4;

std::vector<HWND> testWindows;  // the test process's own windows

// The position counts too, so a window that moved between two looks is not still, even with equal
// pixels.
bool SamePicture(const ScreenPicture& a, const ScreenPicture& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
           a.colors == b.colors;
}

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    // BeginPaint also marks the area as painted; without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

void RegisterTestWindowClassOnce()
{
    static bool registered;
    // A class name can be registered only once in a process; a second try would fail.
    if (registered)
        return;
    registered = true;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    // Without CS_DBLCLKS a double click would arrive as two plain presses.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kTestWindowClass;
    RegisterClassExA(&windowClass);
}

}  // namespace

// True once the window's rectangle on the screen has looked the same
// kStableLooks times in a row, polled until `timeoutMs`.
bool WaitForStillPicture(HWND hwnd, DWORD timeoutMs)
{
    ScreenPicture last = {};
    int equalLooks = 0;
    return WaitUntil([&] {
        ScreenPicture now = CaptureScreenRect(WindowRect(hwnd));
        // Four equal looks take three matches: the count runs 0, 1, 2, 3 and the fourth look ends
        // the wait, after about 60 ms of sleeping. A changed look sets it back to 0.
        equalLooks = SamePicture(now, last) ? equalLooks + 1 : 0;
        last = now;
        return equalLooks + 1 >= kStableLooks;
    }, timeoutMs);
}

bool AnswersMessages(HWND hwnd)
{
    DWORD_PTR result = 0;
    // WM_NULL does nothing, so a reply shows only that the window's thread handles messages. A
    // busy one costs at most a second per call.
    return SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
}

bool PaintPending(HWND hwnd)
{
    return GetUpdateRect(hwnd, nullptr, FALSE) != 0;
}

HWND MakeTestWindow(const char* title, const RECT& rect)
{
    RegisterTestWindowClassOnce();
    // WS_POPUP gives no border, so `rect` is the client area as well. The window starts hidden and
    // is not listed here; the caller sees to its end.
    return CreateWindowExA(0, kTestWindowClass, title, WS_POPUP, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

void DestroyTestWindows()
{
    // DestroyWindow works only on the thread that created the window, so this must run on the
    // test's own thread.
    for (HWND window : testWindows)
        DestroyWindow(window);
    testWindows.clear();
}

// ---------------------------------------------------------------- waiting

void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        // Tested before the clock, so the condition runs at least once, even with a timeout of 0.
        if (condition())
            return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - start > timeoutMs)
            return false;
        PumpMessages();
        Sleep(kPollIntervalMs);
    }
}

// ---------------------------------------------------------------- the lens window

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

bool WindowRegionBox(HWND hwnd, RECT* box)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn copies into an existing region, hence the empty one. ERROR is also its answer
    // for a window without a region, and `box` is then left alone.
    bool has = GetWindowRgn(hwnd, region) != ERROR;
    if (has)
        GetRgnBox(region, box);
    DeleteObject(region);
    return has;
}

bool WindowRegionIsEllipse(HWND hwnd, const RECT& box)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    HRGN ellipse = CreateEllipticRgn(box.left, box.top, box.right, box.bottom);
    // Point by point: the window's copy of a region may be split into other
    // rectangles than a fresh one, which EqualRgn tells apart.
    bool same = GetWindowRgn(hwnd, region) != ERROR;
    // The scan goes one pixel past the box on each side to catch a region that is too large: for
    // {0, 0, 160, 160} it covers -1 to 160 both ways.
    for (int y = box.top - 1; same && y <= box.bottom; ++y)
        for (int x = box.left - 1; same && x <= box.right; ++x)
            same = (PtInRegion(region, x, y) != 0) == (PtInRegion(ellipse, x, y) != 0);
    DeleteObject(ellipse);
    DeleteObject(region);
    return same;
}

bool InWindowRegion(HWND hwnd, int x, int y)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // A window without a region counts as holding every point. Coordinates are relative to the
    // window's top-left corner.
    bool inside = GetWindowRgn(hwnd, region) == ERROR || PtInRegion(region, x, y);
    DeleteObject(region);
    return inside;
}

void MoveWindowTo(HWND hwnd, int left, int top)
{
    // SWP_NOCOPYBITS drops the old pixels, so the window has to paint afresh at its new place
    // instead of carrying its last frame along.
    SetWindowPos(hwnd, nullptr, left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

bool RepaintAndWait(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, FALSE);
    return WaitUntil([&] { return AnswersMessages(hwnd) && !PaintPending(hwnd); }) &&
           WaitForStillPicture(hwnd, kWaitTimeoutMs);
}

bool BringToForeground(HWND hwnd)
{
    return WaitUntil([&] {
        if (GetForegroundWindow() == hwnd)
            return true;
        // The system may refuse the request or carry it out late, so it is made again on each
        // poll.
        SetForegroundWindow(hwnd);
        return GetForegroundWindow() == hwnd;
    });
}

HWND OpenTestWindow(const RECT& rect, COLORREF color)
{
    HWND hwnd = MakeTestWindow("Kestrum test", rect);
    if (hwnd == nullptr)
        return nullptr;
    testWindows.push_back(hwnd);
    // The colour must be stored before the window is shown, or the first paint would use 0, black.
    // UpdateWindow then paints at once, without waiting for a message loop.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(color));
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    return hwnd;
}
