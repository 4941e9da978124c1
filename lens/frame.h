// Kestrum - painting the lens frame.
#pragma once

#include <windows.h>

#include "lens/geometry.h"
#include "settings/lens_settings.h"

// Colour of the frame's sample point, as the last paint magnified it; 0
// until the first paint.
extern COLORREF pickedColor;

// What frame pixels with no snapshot pixel behind them show: beyond the
// screen's edges, and everywhere when there is no snapshot.
constexpr COLORREF kOffScreenColor = 0x00808080;  // RGB(128,128,128)

// A context holding a picture whose pixel (x, y) is screen pixel (x, y),
// width x height large; dc null when there is none.
struct FrameSource {
    HDC dc;
    int width;
    int height;
};

// The two pens of a paint, made by the caller.
struct FramePens {
    HPEN grey;  // grid
    HPEN red;   // crosshair
};

// The snapshot as a frame source: its context and its bitmap's size.
FrameSource SnapshotSource();

// Composes one S x S frame into `frame` (a memory context with an S x S
// bitmap selected) for a lens whose top-left is `lens`: the magnified
// source square, then the edge, grid, crosshair and colour text that
// `settings` switch on. Returns the colour sampled before the overlays.
// The pens are selected and deselected inside; `frame` is left as found
// except for its pixels, background mode and text colour.
COLORREF ComposeFrame(HDC frame, const FrameSource& source, LensPoint lens,
                      const LensSettingsRecord& settings, const FramePens& pens);

// Everything a paint of the lens window does inside its paint brackets:
// captures the screen if no snapshot is held, composes the frame for the
// window's position in a frame context and bitmap of its own, writes
// pickedColor and presents the frame onto `target` at (0, 0) in one copy.
void PresentLensFrame(HWND hwnd, HDC target);

// WM_PAINT of the lens window: composes the whole S x S frame off-screen
// and presents it in one copy. Returns 0.
LRESULT PaintLens(HWND hwnd);
