// Kestrum - mouse and keyboard commands of the lens.
#include "shell/commands.h"

#include <windowsx.h>

#include "lens/color_text.h"
#include "lens/frame.h"
#include "lens/geometry.h"
#include "lens/own_place.h"
#include "settings/settings.h"

int dragging;

namespace {

// Set while the lens's own SetWindowPos runs: the platform's report of that
// move is no news.
bool movingItself;

// Size of the clipboard block: the text, its zero and zero padding.
const SIZE_T kClipboardBlockSize = 16;

// Moves the lens without touching its size or z-order, and discards its
// old pixels so the platform repaints the whole window at the new place.
const UINT kMoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS;

bool KeyHeld(int virtualKey)
{
    return GetKeyState(virtualKey) < 0;
}

LensPoint LensTopLeft(HWND hwnd)
{
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return {rect.left, rect.top};
}

// Where the lens stands: where it last moved itself to, unless something
// else has moved it since.
LensPoint LensPlace(HWND hwnd)
{
    LensPoint place;
    return OwnPlace(&place) ? place : LensTopLeft(hwnd);
}

void MoveLens(HWND hwnd, LensPoint topLeft)
{
    movingItself = true;
    SetWindowPos(hwnd, nullptr, topLeft.x, topLeft.y, 0, 0, kMoveOnly);
    movingItself = false;
    NoteOwnMove(topLeft);
}

bool IsArrowKey(WPARAM key)
{
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

LensDirection DirectionOf(WPARAM key)
{
    switch (key) {
    case VK_UP: return LensUp;
    case VK_DOWN: return LensDown;
    case VK_LEFT: return LensLeft;
    default: return LensRight;
    }
}

// A movable, zero-filled block holding the picked colour's text, or null.
HGLOBAL MakeColorTextBlock()
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, kClipboardBlockSize);
    if (block == nullptr)
        return nullptr;
    char* text = static_cast<char*>(GlobalLock(block));
    if (text == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    FormatColorText(pickedColor, text);
    GlobalUnlock(block);
    return block;
}

}  // namespace

void RunKeyCommand(HWND hwnd, WPARAM key)
{
    if (KeyHeld(VK_CONTROL) && key == 'Z') {
        LensSettings.zoom = ZoomedIn(LensSettings.zoom, LensSettings.size);
        RepaintLens(hwnd);
    } else if (KeyHeld(VK_SHIFT) && key == 'Z') {
        LensSettings.zoom = ZoomedOut(LensSettings.zoom);
        RepaintLens(hwnd);
    } else if (KeyHeld(VK_CONTROL) && key == 'C') {
        CopyColorText(hwnd);
    } else if (IsArrowKey(key)) {
        NudgeLens(hwnd, key);
    }
}

void CopyColorText(HWND hwnd)
{
    if (!OpenClipboard(hwnd))
        return;
    if (EmptyClipboard()) {
        HGLOBAL block = MakeColorTextBlock();
        // The clipboard owns the block only once it has taken it.
        if (block != nullptr && SetClipboardData(CF_TEXT, block) == nullptr)
            GlobalFree(block);
    }
    CloseClipboard();
}

void NudgeLens(HWND hwnd, WPARAM key)
{
    LensPoint moved =
        NudgedPosition(LensPlace(hwnd), DirectionOf(key), LensSettings.size, LensSettings.zoom,
                       GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    MoveLens(hwnd, moved);
}

void RepaintLens(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

void BeginDrag(HWND hwnd)
{
    dragging = 1;
    SetCapture(hwnd);
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void DragLens(HWND hwnd, LPARAM lParam)
{
    if (dragging == 0)
        return;
    POINT pointer = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hwnd, &pointer);
    LensPoint moved =
        DraggedPosition({pointer.x, pointer.y}, LensSettings.size, LensSettings.zoom,
                        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    MoveLens(hwnd, moved);
    // The platform paints only once no input waits. Where a move costs more
    // than the gap between two (a 1000 Hz mouse under Wine, where a move
    // takes about 1 ms), that never happens while the pointer moves, and the
    // lens would carry its last frame about: paint now instead. Asking
    // first whether more moves wait does not serve: under Wine 8 the question
    // (GetQueueStatus) now and then leaves the move already queued unhandled
    // until the next input comes.
    UpdateWindow(hwnd);
}

void EndDrag(HWND hwnd)
{
    dragging = 0;
    ReleaseCapture();
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void NoteLensPlace(const WINDOWPOS* position)
{
    if (!movingItself && (position->flags & SWP_NOMOVE) == 0)
        NoteReportedPlace({position->x, position->y});
}

void ResetZoom(HWND hwnd)
{
    ReloadZoom();
    RepaintLens(hwnd);
}
