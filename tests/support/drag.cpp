// Kestrum tests - drags, move by move.
#include "tests/support/drag.h"

#include <cstdio>

#include "tests/support/input.h"
#include "tests/support/input_route.h"
#include "tests/support/wait.h"
#include "tests/support/window_reads.h"
#include "tests/support/workarounds.h"

namespace {

bool StandsAt(HWND window, LensPoint place)
{
    LensPoint now = WindowPosition(window);
    return now.x == place.x && now.y == place.y;
}

std::string PlaceText(HWND window)
{
    LensPoint now = WindowPosition(window);
    return "(" + std::to_string(now.x) + ", " + std::to_string(now.y) + ")";
}

// A pointer event that the display hands a process late puts the
// platform's pointer back where that event was (see MovePointerTo), even
// after it had arrived at `to`, and the window follows it: found there, the
// pointer is moved to `to` again. False when the pointer was where it was
// sent; else `followed` says whether the window then stood at `expected`.
bool MovedAgainAfterAPutBack(HWND window, POINT to, LensPoint expected, bool* followed,
                             std::string* failure)
{
    POINT now;
    if (!GetCursorPos(&now) || (now.x == to.x && now.y == to.y))
        return false;
    std::printf("the pointer was put back to (%ld, %ld) from (%ld, %ld): moved again\n", now.x,
                now.y, to.x, to.y);
    *followed = MovePointerTo(to.x, to.y) && WaitUntil([&] { return StandsAt(window, expected); });
    if (!*followed)
        *failure = "after the pointer was put back and moved again the window stands at " +
                   PlaceText(window);
    return true;
}

}  // namespace

bool DragPointerTo(HWND window, POINT to, LensPoint expected, LensPoint before,
                   std::string* failure)
{
    if (!MovePointerTo(to.x, to.y)) {
        *failure = "the pointer did not get to its place";
        return false;
    }
    if (WaitUntil([&] { return StandsAt(window, expected); }, kHeldBackMs))
        return true;
    // Real input is not held back: there a move not followed is lost.
    if (InputIsRouted()) {
        *failure = "the window stands at " + PlaceText(window) + " and has not followed";
        return false;
    }
    bool followed = false;
    if (MovedAgainAfterAPutBack(window, to, expected, &followed, failure))
        return followed;
    // Held back, the window stands where the move before put it. Under Wine 8
    // with two monitors it was also seen where the pointer's place two moves
    // before put it, the pointer here: an old pointer event handed to the
    // window after the newer ones. Either way the pointer goes a pixel aside
    // and back, and the window must then stand where this move puts it.
    if (StandsAt(window, before))
        std::printf("the move to (%ld, %ld) was held back: a pixel aside and back\n", to.x, to.y);
    else
        std::printf("at the move to (%ld, %ld) the window stands at %s, where an older pointer "
                    "event put it: a pixel aside and back\n",
                    to.x, to.y, PlaceText(window).c_str());
    // Towards the middle of the pointer's monitor, so that it stays on one.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromPoint(to, MONITOR_DEFAULTTONEAREST), &monitor);
    int aside = to.x < (monitor.rcMonitor.left + monitor.rcMonitor.right) / 2 ? 1 : -1;
    if (!NudgeUntilFollowed(to, {to.x + aside, to.y}, kHeldBackMs,
                            [&] { return StandsAt(window, expected); })) {
        *failure = "after a pixel aside and back the window stands at " + PlaceText(window);
        return false;
    }
    return true;
}
