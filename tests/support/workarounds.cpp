// Kestrum tests - waits for Wine's input and stacking to catch up.
#include "tests/support/workarounds.h"

#include <cstdio>

#include "tests/programs/backdrop_pattern.h"
#include "tests/support/input.h"
#include "tests/support/screen.h"
#include "tests/support/wait.h"
#include "tests/support/window_reads.h"

bool NudgeUntilFollowed(POINT at, POINT aside, DWORD lagMs,
                        const std::function<bool()>& followed)
{
    int nudges = 0;
    return WaitUntil([&] {
        if (nudges++ > 0)
            std::printf("the move back to (%ld, %ld) was held back too: aside and back again\n",
                        at.x, at.y);
        MovePointerTo(aside.x, aside.y);
        MovePointerTo(at.x, at.y);
        return WaitUntil(followed, lagMs);
    });
}

bool WaitForHitTest(HWND hwnd, POINT at)
{
    RECT rect = WindowRect(hwnd);
    POINT right = {at.x + 1, at.y};
    bool rightInside = PtInRect(&rect, right) &&
                       InWindowRegion(hwnd, right.x - rect.left, right.y - rect.top);
    POINT aside = rightInside ? right : POINT{at.x - 1, at.y};
    return WaitUntil([&] {
        if (GetAncestor(WindowFromPoint(at), GA_ROOT) == hwnd)
            return true;
        MovePointerTo(aside.x, aside.y);
        MovePointerTo(at.x, at.y);
        return false;
    });
}

bool WaitForWindowOverTheBackdrop(POINT at)
{
    return WaitUntil([&] { return ScreenColorAt(at.x, at.y) != BackdropColor(at.x, at.y); });
}
