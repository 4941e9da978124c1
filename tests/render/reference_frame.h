// Kestrum tests - the straightforward frame composition, one GDI call per
// step: StretchBlt for the magnification, MoveToEx/LineTo for every line,
// Arc, DrawTextA. The lens's own composition must give the same pixels.
#pragma once

#include <windows.h>

#include "lens/geometry.h"
#include "settings/lens_settings.h"

// A context whose pixel (x, y) is screen pixel (x, y), width x height
// large; dc null when there is none.
struct ReferenceSource {
    HDC dc;
    int width;
    int height;
};

// The grey grid pen and the red crosshair pen, made by the caller.
struct ReferencePens {
    HPEN grey;
    HPEN red;
};

// Composes the S x S frame into `frame` (a memory context with an S x S
// bitmap selected); pixels beyond the source show kOffScreenColor. Returns
// the colour sampled before the overlays.
COLORREF ComposeReferenceFrame(HDC frame, const ReferenceSource& source, LensPoint lens,
                               const LensSettingsRecord& settings, const ReferencePens& pens);
