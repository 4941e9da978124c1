// Kestrum - where the platform's own StretchBlt puts each source pixel.
#pragma once

#include <windows.h>

#include <cstdint>

#include "lens/frame_pixels.h"

// Fills `stretch` with the mapping that StretchBlt gives when it enlarges
// `side` pixels (1 <= side <= S) onto S, for the columns and for the rows:
// a line of pixels that hold their own index is stretched and read back.
// The measurement borrows the frame itself: `frame` is a memory context
// with a top-down 32-bit S x S DIB section selected whose pixels are
// `frameBits`, and its first two rows and columns are left overwritten.
// False when the stretch fails or gives anything but an index below side.
bool MeasurePlatformStretch(HDC frame, uint32_t* frameBits, int32_t S, int32_t side,
                            StretchMapping* stretch);

// The mapping for S and side as MeasurePlatformStretch gives it, measured in
// `frame` only when S or side differs from the last call's (the mapping
// depends on nothing else), and kept until then. Null when the measurement
// fails; a failure is not kept, so the next call measures again.
const StretchMapping* PlatformStretchFor(HDC frame, uint32_t* frameBits, int32_t S, int32_t side);
