// Kestrum tests - the tests' one model of a lens frame: the straightforward
// composition, one GDI call per step (StretchBlt for the magnification,
// MoveToEx/LineTo for every line, Arc, DrawTextA), placed by a hand-worked
// geometry row, never by the program's rules. The pixels of the stretch,
// the round edge and the text are the platform's own.
#pragma once

#include <windows.h>

#include "lens/geometry.h"
#include "settings/lens_settings.h"
#include "tests/frame_model/worked_geometry.h"

// A context whose pixel (x, y) is screen pixel (x, y), width x height
// large; dc null when there is none.
struct ReferenceSource {
    HDC dc;
    int width;
    int height;
};

// The grey grid pen and the red crosshair pen.
struct ReferencePens {
    HPEN grey;
    HPEN red;
};

ReferencePens MakeReferencePens();
void FreeReferencePens(ReferencePens& pens);

// What frame pixels with no source pixel behind them show.
constexpr COLORREF kModelOffScreenColor = RGB(128, 128, 128);

// Composes the S x S frame of a lens whose top-left is `lens` into `frame`
// (a memory context with an S x S bitmap selected), placed by `geometry`,
// with the edge, grid, crosshair and colour text that the flags of
// `overlays` switch on (its size and zoom are not read). Returns the colour
// sampled before the overlays.
COLORREF ComposeModelFrame(HDC frame, const ReferenceSource& source, LensPoint lens,
                           const WorkedGeometry& geometry, const LensSettingsRecord& overlays,
                           const ReferencePens& pens);

// The same for the size and zoom of `settings`, placed by their hand-worked
// row. CLR_INVALID, the frame untouched, when the table has no row for them.
COLORREF ComposeReferenceFrame(HDC frame, const ReferenceSource& source, LensPoint lens,
                               const LensSettingsRecord& settings, const ReferencePens& pens);
