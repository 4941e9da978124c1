// Kestrum tests - the backdrop: a window over the whole screen whose picture
// the tests know pixel for pixel, started before the lens and below it.
#pragma once

#include <windows.h>

#include "tests/programs/backdrop_pattern.h"
#include "tests/support/processes.h"
#include "tests/support/screen.h"

// The backdrop shows BackdropColor, with an optional patch of one colour.
struct BackdropOptions {
    bool patch = false;
    RECT patchRect = {};         // screen coordinates
    COLORREF patchColor = kDefaultPatchColor;
    bool scene = false;          // a picture for the eye instead of the pattern
};

// Starts backdrop.exe and waits until its window is up, in front, and its
// picture on the screen. The tests of one program share the backdrop of
// the default options, but under a window manager: started once, it is kept
// past each test and only painted afresh, the whole screen then showing its
// pattern, until a test changes it (ShowBackdropPatch); the next start
// replaces that one.
bool StartBackdrop(const BackdropOptions& options, StartedProcess* backdrop);

// Has the backdrop paint a patch at `rect` in the patch colour it was
// started with (`patchColor`) and waits until the patch's top-left pixel is
// on the screen, so keep that pixel uncovered.
bool ShowBackdropPatch(const StartedProcess& backdrop, const RECT& rect,
                       COLORREF patchColor = kDefaultPatchColor);

// The whole W x H screen as the backdrop paints it, with an optional patch.
ScreenPicture BackdropPicture(const BackdropOptions& options);
