// Kestrum - painting the lens frame.
#pragma once

#include <windows.h>

#include "lens/frame_pixels.h"
#include "lens/geometry.h"
#include "settings/lens_settings.h"

// Colour of the frame's sample point, as the last paint magnified it; 0
// until the first paint.
extern COLORREF pickedColor;

// What frame pixels with no snapshot pixel behind them show: beyond the
// screen's edges, and everywhere when there is no snapshot.
constexpr COLORREF kOffScreenColor = RGB(128, 128, 128);
static_assert(kOffScreenColor == 0x00808080 && kOffScreenPixel == 0x00808080,
              "the off-screen grey reads the same as a COLORREF and as a pixel");

// The snapshot's pixels, or no picture while none is held.
PixelPicture SnapshotSource();

// Draws the text of `color` in red, centred in the colour text box of an
// S x S frame.
void DrawColorText(HDC frame, int S, COLORREF color);

// Composes one S x S frame for a lens whose top-left is `lens`: the source
// square magnified as the platform's StretchBlt places its pixels (measured
// in the frame when S or the source side differs from the last frame's; the
// off-screen grey everywhere when that fails), then the edge, grid,
// crosshair and colour text that `settings` switch on.
// `frame` is a memory context with a top-down 32-bit S x S DIB section
// selected, whose pixels are `frameBits`. Returns the colour sampled before
// the overlays.
COLORREF ComposeFrame(HDC frame, uint32_t* frameBits, const PixelPicture& source, LensPoint lens,
                      const LensSettingsRecord& settings);

// Everything a paint of the lens window does inside its paint brackets:
// captures the screen if no snapshot is held, composes the frame for the
// window's position in a frame context and bitmap of its own, writes
// pickedColor and presents the frame onto `target` at (0, 0) in one copy.
void PresentLensFrame(HWND hwnd, HDC target);

// WM_PAINT of the lens window: composes the whole S x S frame off-screen
// and presents it in one copy. Returns 0.
LRESULT PaintLens(HWND hwnd);
