// Kestrum tests - the straightforward frame composition.
#include "reference_frame.h"

#include "lens/color_text.h"
#include "lens/frame.h"

namespace {

// Builds the expected lens frame with plain GDI calls in the caller's context. The source square
// is magnified first, straight from the source when it lies wholly inside and through a prefilled
// tile otherwise. The picked colour is sampled next, and only then do edge, grid, crosshair and
// text go on top. Each line takes whatever pen the context holds at that moment, so the order of
// pen selections decides the overlay colours.
void DrawSegment(HDC dc, const LensSegment& segment)
{
    // LineTo leaves out its end point, so `to` is the first pixel not drawn: (0, 5) to (10, 5)
    // paints x 0 to 9.
    MoveToEx(dc, segment.from.x, segment.from.y, nullptr);
    LineTo(dc, segment.to.x, segment.to.y);
}

bool SquareInsideSource(const SourceSquare& square, const ReferenceSource& source)
{
    // Right and bottom are exclusive: in a source 1024 wide, a side of 20 fits at left 1004 but
    // not at 1005. A null dc counts as outside, which sends the caller to the tile.
    return source.dc != nullptr && square.left >= 0 && square.top >= 0 &&
           square.left + square.side <= source.width && square.top + square.side <= source.height;
}

int Larger(int a, int b)
{
    return a > b ? a : b;
}

int Smaller(int a, int b)
{
    return a < b ? a : b;
}

// Copies the source square into a side x side tile whose pixels beyond the
// source show kOffScreenColor, then stretches the tile. The tile keeps the
// stretch's mapping identical to a stretch straight from the source.
void StretchClippedSquare(HDC frame, int S, const ReferenceSource& source, const SourceSquare& square)
{
    HDC tile = CreateCompatibleDC(frame);
    // Made compatible with the frame, not the tile: a new memory context holds a monochrome
    // bitmap, and the tile would lose its colours.
    HBITMAP tileBitmap = CreateCompatibleBitmap(frame, square.side, square.side);
    HGDIOBJ priorTileBitmap = SelectObject(tile, tileBitmap);
    HBRUSH offScreen = CreateSolidBrush(kOffScreenColor);
    RECT whole = {0, 0, square.side, square.side};
    FillRect(tile, &whole, offScreen);
    DeleteObject(offScreen);
    if (source.dc != nullptr) {
        // Clip to the source, then shift by the square's origin. With square.left -5 and side 20,
        // columns 0 to 14 are copied to tile columns 5 to 19.
        int left = Larger(square.left, 0);
        int top = Larger(square.top, 0);
        int right = Smaller(square.left + square.side, source.width);
        int bottom = Smaller(square.top + square.side, source.height);
        // No overlap leaves the range reversed, not just empty: square.left -580 with side 20
        // gives left 0 and right -560. The tile then keeps its fill alone.
        if (left < right && top < bottom)
            BitBlt(tile, left - square.left, top - square.top, right - left, bottom - top,
                   source.dc, left, top, SRCCOPY);
    }
    StretchBlt(frame, 0, 0, S, S, tile, 0, 0, square.side, square.side, SRCCOPY);
    // A bitmap still selected into a context cannot be deleted, so the prior one goes back first.
    SelectObject(tile, priorTileBitmap);
    DeleteObject(tileBitmap);
    DeleteDC(tile);
}

void MagnifySource(HDC frame, int S, int Z, const ReferenceSource& source, LensPoint lens)
{
    SourceSquare square = SourceSquareFor(S, Z, lens);
    if (SquareInsideSource(square, source))
        StretchBlt(frame, 0, 0, S, S, source.dc, square.left, square.top, square.side,
                   square.side, SRCCOPY);
    else
        StretchClippedSquare(frame, S, source, square);
}

// Drawn in the frame's default pen, which is black.
void DrawEdge(HDC frame, int S, int round)
{
    if (round != 0) {
        LensBox box = RoundEdgeBox(S);
        // Equal start and end points: the whole ellipse.
        Arc(frame, box.left, box.top, box.right, box.bottom, 0, 0, 0, 0);
        return;
    }
    LensSegment segments[kSquareEdgeSegments];
    SquareEdgeSegments(S, segments);
    for (const LensSegment& segment : segments)
        DrawSegment(frame, segment);
}

void DrawGrid(HDC frame, int S, int Z)
{
    int count = GridLineCount(S, Z);
    for (int index = 0; index < count; ++index) {
        DrawSegment(frame, GridVerticalSegment(S, Z, index));
        DrawSegment(frame, GridHorizontalSegment(S, Z, index));
    }
}

void DrawCrosshair(HDC frame, int S, int Z)
{
    LensSegment segments[kCrosshairSegments];
    CrosshairSegments(S, Z, segments);
    for (const LensSegment& segment : segments)
        DrawSegment(frame, segment);
}

}  // namespace

COLORREF ComposeReferenceFrame(HDC frame, const ReferenceSource& source, LensPoint lens,
                               const LensSettingsRecord& settings, const ReferencePens& pens)
{
    int S = settings.size;
    int Z = settings.zoom;
    MagnifySource(frame, S, Z, source, lens);
    LensPoint sample = SamplePoint(S);
    // Sampled before any overlay, or a crosshair or grid line over the sample point would be
    // picked instead of the picture.
    COLORREF picked = GetPixel(frame, sample.x, sample.y);
    // Must come before the grey pen is selected, as the edge uses the pen the context came with.
    if (settings.edge != 0)
        DrawEdge(frame, S, settings.round);
    // Only this call's result is kept; the later switch to red returns the grey pen, which is not
    // the one to restore.
    HGDIOBJ priorPen = SelectObject(frame, pens.grey);
    if (settings.grip != 0 && Z > 1)
        DrawGrid(frame, S, Z);
    if (settings.cross != 0) {
        SelectObject(frame, pens.red);
        DrawCrosshair(frame, S, Z);
    }
    if (settings.color != 0)
        DrawColorText(frame, S, picked);
    // Also frees the caller's pens from the context, so that they can be deleted afterwards.
    SelectObject(frame, priorPen);
    return picked;
}

