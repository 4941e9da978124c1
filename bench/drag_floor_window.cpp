// Kestrum drag benchmark - the floor of a drag: a window of the lens's size
// and region that a left-button drag moves as the lens moves (the drag rule,
// the same SetWindowPos flags, the paint at once after each move), painted by
// one BitBlt of its place's frame, out of a pattern it made at its start,
// and nothing outside it. Ended by the benchmark.
//   --full  also does what every window of the program must: leaves
//           WM_NCPAINT to DefWindowProcA and reads W and H for each move.
#include <windows.h>
#include <windowsx.h>

#include <cstring>

#include "bench/drag_floor.h"
#include "lens/geometry.h"
#include "settings/lens_settings.h"
#include "tests/support/surface.h"

namespace {

const int32_t S = kBuiltInSettings.size;
const int32_t Z = kBuiltInSettings.zoom;

// The pattern of drag_floor.h, held from start to end: a square one period
// larger than the window holds the frame of every place.
const int32_t kHeldSide = S + kDragFloorPeriod;
Surface heldPattern;

bool dragging;

// The bare floor reads the screen's size for the drag rule once at the
// start: it lives a few seconds, and under Wine the two GetSystemMetrics
// calls cost 0.1-0.2 ms a move. It also paints nothing outside its client
// area, where the default handling paints nothing on a window without a
// frame and costs 0.4-0.8 ms a move. The full floor does both as the lens
// must.
bool full;
int screenWidth;
int screenHeight;

bool MakeHeldPattern()
{
    heldPattern = MakeDibSurface(kHeldSide, kHeldSide);
    if (heldPattern.bits == nullptr)
        return false;
    for (int y = 0; y < kHeldSide; ++y)
        for (int x = 0; x < kHeldSide; ++x)
            heldPattern.bits[y * kHeldSide + x] = DragFloorPixel(x, y);
    return true;
}

// Where a pattern coordinate lies in one period of it.
int PatternOffset(int x)
{
    return (x % kDragFloorPeriod + kDragFloorPeriod) % kDragFloorPeriod;
}

LRESULT Paint(HWND hwnd)
{
    RECT place;
    GetWindowRect(hwnd, &place);
    PAINTSTRUCT ps;
    HDC paint = BeginPaint(hwnd, &ps);
    BitBlt(paint, 0, 0, S, S, heldPattern.dc, PatternOffset(-place.left), PatternOffset(-place.top),
           SRCCOPY);
    EndPaint(hwnd, &ps);
    return 0;
}

void Drag(HWND hwnd, LPARAM lParam)
{
    if (!dragging)
        return;
    POINT pointer = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hwnd, &pointer);
    if (full) {
        screenWidth = GetSystemMetrics(SM_CXSCREEN);
        screenHeight = GetSystemMetrics(SM_CYSCREEN);
    }
    LensPoint moved = DraggedPosition({pointer.x, pointer.y}, S, Z, screenWidth, screenHeight);
    SetWindowPos(hwnd, nullptr, moved.x, moved.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS);
    UpdateWindow(hwnd);
}

void SetDragging(HWND hwnd, bool on)
{
    dragging = on;
    if (on)
        SetCapture(hwnd);
    else
        ReleaseCapture();
    SetWindowPos(hwnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT CALLBACK FloorWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: return Paint(hwnd);
    case WM_NCPAINT: return full ? DefWindowProcA(hwnd, message, wParam, lParam) : 0;
    case WM_MOUSEMOVE: Drag(hwnd, lParam); return 0;
    case WM_LBUTTONDOWN: SetDragging(hwnd, true); return 0;
    case WM_LBUTTONUP: SetDragging(hwnd, false); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

HWND CreateFloorWindow(HINSTANCE instance)
{
    WNDCLASSA windowClass = {};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = FloorWndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kDragFloorClassName;
    if (RegisterClassA(&windowClass) == 0)
        return nullptr;
    HWND window = CreateWindowExA(0, kDragFloorClassName, kDragFloorTitle, WS_POPUP, kDragFloorStartLeft,
                                  kDragFloorStartTop, S, S,
                                  nullptr, nullptr, instance, nullptr);
    LensBox box;
    if (window != nullptr && LensRegionBox(S, kBuiltInSettings.round, &box))
        SetWindowRgn(window, CreateEllipticRgn(box.left, box.top, box.right, box.bottom), TRUE);
    return window;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int nCmdShow)
{
    full = std::strcmp(commandLine, kDragFloorFullArgument) == 0;
    screenWidth = GetSystemMetrics(SM_CXSCREEN);
    screenHeight = GetSystemMetrics(SM_CYSCREEN);
    HWND window = MakeHeldPattern() ? CreateFloorWindow(instance) : nullptr;
    if (window == nullptr)
        return 1;
    ShowWindow(window, nCmdShow);
    UpdateWindow(window);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    FreeSurface(heldPattern);
    return 0;
}
