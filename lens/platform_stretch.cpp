// Kestrum - where the platform's own StretchBlt puts each source pixel.
// Which frame columns get the wider blocks when Z does not divide S is the
// platform's choice, and the picked colour follows it: the lens asks rather
// than guesses.
#include "lens/platform_stretch.h"

namespace {

// The last mapping measured, and for which S and side; side 0: none.
StretchMapping heldStretch;
int32_t heldS;
int32_t heldSide;

// One axis: the source line runs from the frame's top-left pixel along the
// axis, the stretched line beside it (row 1 for the columns, column 1 for
// the rows). `offsets` receives the index each stretched pixel shows.
bool MeasureAxis(HDC frame, uint32_t* frameBits, int32_t S, int32_t side, bool rows,
                 int32_t* offsets)
{
    int32_t along = rows ? S : 1;   // from one pixel of a line to the next
    int32_t beside = rows ? 1 : S;  // from the source line to the stretched one
    // GDI may still be drawing into the frame: let it finish before writing.
    GdiFlush();
    for (int32_t i = 0; i < side; ++i)
        frameBits[i * along] = static_cast<uint32_t>(i);
    BOOL stretched = rows ? StretchBlt(frame, 1, 0, 1, S, frame, 0, 0, 1, side, SRCCOPY)
                          : StretchBlt(frame, 0, 1, S, 1, frame, 0, 0, side, 1, SRCCOPY);
    GdiFlush();
    if (!stretched)
        return false;
    for (int32_t i = 0; i < S; ++i) {
        uint32_t index = frameBits[beside + i * along] & 0x00FFFFFF;
        if (index >= static_cast<uint32_t>(side))
            return false;
        offsets[i] = static_cast<int32_t>(index);
    }
    return true;
}

}  // namespace

bool MeasurePlatformStretch(HDC frame, uint32_t* frameBits, int32_t S, int32_t side,
                            StretchMapping* stretch)
{
    return MeasureAxis(frame, frameBits, S, side, false, stretch->column) &&
           MeasureAxis(frame, frameBits, S, side, true, stretch->row);
}

const StretchMapping* PlatformStretchFor(HDC frame, uint32_t* frameBits, int32_t S, int32_t side)
{
    if (S == heldS && side == heldSide)
        return &heldStretch;
    heldSide = 0;
    if (!MeasurePlatformStretch(frame, frameBits, S, side, &heldStretch))
        return nullptr;
    heldS = S;
    heldSide = side;
    return &heldStretch;
}
