// Kestrum - the lens frame written straight into 32-bit pixels: the
// magnified source square, the edge, the grid and the crosshair in one pass.
// Pure logic; the colour text is left to the caller.
#pragma once

#include <cstdint>

#include "lens/geometry.h"
#include "settings/lens_settings.h"

// Pixels as a 32-bit top-down DIB holds them: 0x00RRGGBB.
constexpr uint32_t kGridPixel = 0x00C0C0C0;
constexpr uint32_t kRedPixel = 0x00FF0000;
constexpr uint32_t kEdgePixel = 0x00000000;
// What frame pixels with no source pixel behind them show.
constexpr uint32_t kOffScreenPixel = 0x00808080;

// A picture whose pixel (x, y) is screen pixel (x, y): `height` rows of
// `width` pixels, top row first. `bits` null: no picture at all.
struct PixelPicture {
    const uint32_t* bits;
    int32_t width;
    int32_t height;
};

// A 1-bit mask of the round edge's pixels, S x S, top row first, each row
// `stride` bytes, the leftmost pixel in the top bit of a byte.
struct EdgeMask {
    const uint8_t* bits;
    int32_t stride;
};

// Which pixel of the source square (0 .. side - 1) each frame column and each
// frame row shows: the platform's own stretch, as measured by the caller.
struct StretchMapping {
    int32_t column[kMaxLensSize];
    int32_t row[kMaxLensSize];
};

// Writes the S x S frame of a lens whose top-left is `lens` into `frame`
// (S * S pixels, top row first): the source square stretched over the whole
// frame as `stretch` places its pixels, then what `settings` switch on of the
// edge (the round edge from `roundEdge`, which may be null when no round edge
// is drawn), the grid and the crosshair. Returns the pixel sampled before the
// overlays.
uint32_t ComposeFramePixels(uint32_t* frame, const PixelPicture& source, LensPoint lens,
                            const LensSettingsRecord& settings, const StretchMapping& stretch,
                            const EdgeMask* roundEdge);

// The COLORREF (0x00BBGGRR) of a pixel, its top byte dropped.
uint32_t ColorRefOfPixel(uint32_t pixel);
