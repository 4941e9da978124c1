// Kestrum - the context menu and the About box.
#include "shell/menu.h"

#include <windowsx.h>

#include "resources/resource.h"
#include "shell/window.h"

namespace {

// Side of the About box's close area at its top-right corner, in pixels.
const int kCloseBoxSide = 10;

// The close box is the pixel corner or, wherever the dialog's font has
// placed it, the close mark itself: scaled displays grow the box and move
// the mark out of the corner. The mark is the box's one bitmap control.
bool InCloseBox(HWND dialog, POINT press)
{
    RECT client;
    GetClientRect(dialog, &client);
    RECT closeBox = {client.right - kCloseBoxSide, 0, client.right, kCloseBoxSide};
    if (PtInRect(&closeBox, press))
        return true;
    HWND control = ChildWindowFromPointEx(dialog, press, CWP_SKIPINVISIBLE);
    return control != nullptr && control != dialog &&
           (GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP;
}

// A press in the close box closes the About box; anywhere else it drags it.
void PressAboutBox(HWND dialog, LPARAM lParam)
{
    POINT press = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (InCloseBox(dialog, press))
        EndDialog(dialog, IDOK);
    else
        PostMessageA(dialog, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
}

}  // namespace

LRESULT ShowContextMenu(HWND hwnd, LPARAM lParam)
{
    HMENU menu = LoadMenuA(appInstance, MAKEINTRESOURCEA(IDR_CONTEXTMENU));
    HMENU popup = GetSubMenu(menu, 0);
    POINT pointer = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hwnd, &pointer);
    TrackPopupMenu(popup, 0, pointer.x, pointer.y, 0, hwnd, nullptr);
    DestroyMenu(menu);
    return 0;
}

LRESULT RunMenuCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDM_ABOUT:
        DialogBoxParamA(appInstance, MAKEINTRESOURCEA(IDD_ABOUT), hwnd, AboutDlgProc, 0);
        return 0;
    case IDM_EXIT:
        DestroyWindow(hwnd);
        return 0;
    default:
        return DefWindowProcA(hwnd, WM_COMMAND, wParam, lParam);
    }
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONDOWN:
        PressAboutBox(dialog, lParam);
        return FALSE;
    default:
        return FALSE;
    }
}
