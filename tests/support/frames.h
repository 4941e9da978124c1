// Kestrum tests - the lens's frame on the screen judged against the tests'
// model of it, pixel for pixel.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "lens/geometry.h"
#include "settings/lens_settings.h"
#include "tests/support/processes.h"
#include "tests/support/screen.h"
#include "tests/support/wait.h"

// What comparing a frame shown on the screen with the expected one found.
// The expected frame is the tests' model (tests/frame_model), placed by the
// hand-worked geometry row for S and Z and drawn with the platform's own
// stretch, lines, arc and text; the shown frame must equal it pixel for
// pixel, colour text included, wherever it is on a monitor and inside the
// window's region. A block is the frame pixels over one source pixel's
// share of the frame.
struct FrameComparison {
    int blocks = 0;        // blocks judged
    int badBlocks = 0;     // blocks with at least one wrong pixel; -1: not judged
                           // (no row for S and Z, or under a 16th of the frame visible)
    int badPixels = 0;
    std::string firstBad;  // where the first wrong pixel is, and its colours
};

// Compares `shown` (the window's S x S rectangle on the screen) with the
// frame that magnifies `snapshot` (a picture whose top-left is the
// screen's) for a lens at `lens` with `settings`. `regionWindow` (may be
// null) is the window whose region bounds the judged pixels.
FrameComparison CompareLensFrame(const ScreenPicture& shown, const ScreenPicture& snapshot,
                                 const LensSettingsRecord& settings, LensPoint lens,
                                 HWND regionWindow);

// Captures the lens window and compares it, at its current place, with the
// magnified `snapshot`, until it matches or `timeoutMs` has passed. Returns
// the last comparison.
FrameComparison WaitForLensFrame(HWND lens, const ScreenPicture& snapshot,
                                 const LensSettingsRecord& settings,
                                 DWORD timeoutMs = kWaitTimeoutMs);

// The lens process runs, its window is S x S and it shows the first frame
// for `expected` over the backdrop; the frame for another zoom does not
// match, so the zoom is told apart.
::testing::AssertionResult LensRunsWith(const StartedProcess& lens,
                                        const LensSettingsRecord& expected);
