// Kestrum - the lens window's procedure.
#include "shell/window.h"

#include "lens/frame.h"
#include "lens/snapshot.h"
#include "shell/commands.h"
#include "shell/menu.h"

HINSTANCE appInstance;

const char kLensClassName[] = "Brelix Window";
const char kLensTitle[] = "Kestrum";

namespace {

void OnActivate(WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE)
        ReleaseSnapshot();
}

void OnDestroy()
{
    ReleaseSnapshot();
    PostQuitMessage(0);
}

}  // namespace

LRESULT CALLBACK LensWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_ACTIVATE: OnActivate(wParam); return 0;
    case WM_PAINT: return PaintLens(hwnd);
    case WM_KEYDOWN: RunKeyCommand(hwnd, wParam); return 0;
    case WM_COMMAND: return RunMenuCommand(hwnd, wParam, lParam);
    case WM_MOUSEMOVE: DragLens(hwnd, lParam); return 0;
    case WM_LBUTTONDOWN: BeginDrag(hwnd); return 0;
    case WM_LBUTTONUP: EndDrag(hwnd); return 0;
    case WM_LBUTTONDBLCLK: ResetZoom(hwnd); return 0;
    case WM_RBUTTONDOWN: return ShowContextMenu(hwnd, lParam);
    case WM_WINDOWPOSCHANGED:
        // Noted, and left to the platform, which sends WM_MOVE and WM_SIZE.
        NoteLensPlace(reinterpret_cast<const WINDOWPOS*>(lParam));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
