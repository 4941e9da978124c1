// Kestrum tests - drags, move by move.
#include "tests/support/drag.h"

#include "tests/support/input.h"
#include "tests/support/input_backend.h"
#include "tests/support/wait.h"
#include "tests/support/window_reads.h"

bool DragPointerTo(HWND window, POINT to, LensPoint expected, LensPoint before,
                   std::string* failure)
{
    if (!MovePointerTo(to.x, to.y)) {
        *failure = "the pointer did not get to its place";
        return false;
    }
    if (WaitUntil([&] { return StandsAt(window, expected); }, kHeldBackMs))
        return true;
    return InputBackendInUse().unfollowedDragMove(window, to, expected, before, failure);
}
