// Kestrum tests - a change to the screen under a held copy.
#include "tests/support/held_copy.h"

#include "tests/support/backdrop.h"
#include "tests/support/frames.h"
#include "tests/support/wait.h"
#include "tests/support/window_control.h"
#include "tests/support/window_reads.h"

bool ChangeBackdropUnderAHeldCopy(const StartedProcess& backdrop, HWND lens, const RECT& patch,
                                  LensPoint overPatch, LensPoint home, const ScreenPicture& held,
                                  const LensSettingsRecord& settings, std::string* failure)
{
    if (!ShowBackdropPatch(backdrop, patch)) {
        *failure = "the backdrop did not show the patch";
        return false;
    }
    MoveWindowTo(lens, overPatch.x, overPatch.y);
    FrameComparison frame = WaitForLensFrame(lens, held, settings);
    if (frame.blocks <= 300 || frame.badBlocks != 0) {
        *failure = "over the patch the lens did not show its copy from before: " + frame.firstBad;
        return false;
    }
    MoveWindowTo(lens, home.x, home.y);
    if (!WaitForPaintedFrame(lens) || !WaitUntil([&] {
            return ScreenColorAt((patch.left + patch.right) / 2, (patch.top + patch.bottom) / 2) ==
                   kDefaultPatchColor;
        })) {
        *failure = "the backdrop did not paint the patch again";
        return false;
    }
    return true;
}
