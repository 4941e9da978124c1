// Kestrum tests - windows moved, repainted and activated from outside.
#include "tests/support/window_control.h"

#include "tests/support/screen.h"
#include "tests/support/wait.h"
#include "tests/support/window_reads.h"

void MoveWindowTo(HWND hwnd, int left, int top)
{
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
        SetForegroundWindow(hwnd);
        return GetForegroundWindow() == hwnd;
    });
}

bool WaitForActivationLost(HWND hwnd)
{
    DWORD thread = WindowThread(hwnd);
    return WaitUntil([&] { return GuiThreadInfo(thread).hwndActive == nullptr; });
}

bool TakeActivationFrom(HWND hwnd, HWND other)
{
    return BringToForeground(other) && WaitForActivationLost(hwnd);
}
