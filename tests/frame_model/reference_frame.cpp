// Kestrum tests - the straightforward frame composition.
#include "tests/frame_model/reference_frame.h"

#include <cstdio>

namespace {

// LineTo leaves its end pixel undrawn, so callers pass S, not S - 1, as the far end: a line from
// (0, 0) to (0, S) covers rows 0 to S - 1. It draws with whichever pen the context holds at the
// time.
void DrawLine(HDC dc, int fromX, int fromY, int toX, int toY)
{
    MoveToEx(dc, fromX, fromY, nullptr);
    LineTo(dc, toX, toY);
}

int Larger(int a, int b)
{
    return a > b ? a : b;
}

int Smaller(int a, int b)
{
    return a < b ? a : b;
}

// The source square at (left, top), `side` pixels wide.
struct Square {
    int left;
    int top;
    int side;
};

// A square that ends exactly on the source's border still counts as inside: left 1004 with side 20
// on a width of 1024 gives 1024. A null context fails the test, which sends the frame down the
// tile path.
bool SquareInsideSource(const Square& square, const ReferenceSource& source)
{
    return source.dc != nullptr && square.left >= 0 && square.top >= 0 &&
           square.left + square.side <= source.width && square.top + square.side <= source.height;
}

// Copies the source square into a side x side tile whose pixels beyond the
// source show the off-screen grey, then stretches the tile. The tile keeps
// the stretch's mapping identical to a stretch straight from the source.
void StretchClippedSquare(HDC frame, int S, const ReferenceSource& source, const Square& square)
{
    HDC tile = CreateCompatibleDC(frame);
    // Made compatible with the frame, not with the tile: a new memory context starts with a
    // monochrome bitmap, and a bitmap compatible with that would lose the colours.
    HBITMAP tileBitmap = CreateCompatibleBitmap(frame, square.side, square.side);
    HGDIOBJ priorTileBitmap = SelectObject(tile, tileBitmap);
    HBRUSH offScreen = CreateSolidBrush(kModelOffScreenColor);
    RECT whole = {0, 0, square.side, square.side};
    // The whole tile goes grey first; the copy below then overwrites just the part that the source
    // covers.
    FillRect(tile, &whole, offScreen);
    DeleteObject(offScreen);
    if (source.dc != nullptr) {
        // The overlap in source coordinates. A square at (-6, -6) with side 20 gives left 0 and
        // right 14, so 14 columns land in the tile from column 6 on.
        int left = Larger(square.left, 0);
        int top = Larger(square.top, 0);
        int right = Smaller(square.left + square.side, source.width);
        int bottom = Smaller(square.top + square.side, source.height);
        // A square wholly beyond the source gives an empty overlap, such as left 1030 against
        // right 1024, and the tile stays grey.
        if (left < right && top < bottom)
            BitBlt(tile, left - square.left, top - square.top, right - left, bottom - top,
                   source.dc, left, top, SRCCOPY);
    }
    StretchBlt(frame, 0, 0, S, S, tile, 0, 0, square.side, square.side, SRCCOPY);
    // The bitmap has to leave the context before it is deleted, since GDI does not delete a bitmap
    // that is still selected.
    SelectObject(tile, priorTileBitmap);
    DeleteObject(tileBitmap);
    DeleteDC(tile);
}

void MagnifySource(HDC frame, const WorkedGeometry& geometry, const ReferenceSource& source,
                   LensPoint lens)
{
    int S = geometry.S;
    // The square lies `margin` inside the lens on both axes: a lens at (432, 304) with margin 70
    // reads from (502, 374).
    Square square = {lens.x + geometry.margin, lens.y + geometry.margin, geometry.side};
    if (SquareInsideSource(square, source))
        StretchBlt(frame, 0, 0, S, S, source.dc, square.left, square.top, square.side,
                   square.side, SRCCOPY);
    else
        StretchClippedSquare(frame, S, source, square);
}

// Drawn in the frame's default pen, which is black: the whole ellipse in
// the box (0, 0, S - 1, S - 1), or column 0, row 0, column S - 1, row S - 1.
void DrawEdge(HDC frame, int S, int round)
{
    if (round != 0) {
        // Equal start and end points: the whole ellipse.
        Arc(frame, 0, 0, S - 1, S - 1, 0, 0, 0, 0);
        return;
    }
    DrawLine(frame, 0, 0, 0, S);
    DrawLine(frame, 0, 0, S, 0);
    DrawLine(frame, S - 1, 0, S - 1, S);
    DrawLine(frame, 0, S - 1, S, S - 1);
}

void DrawGrid(HDC frame, int S, int step)
{
    // The step must be above 0 or the loop would not end; ComposeModelFrame checks that before it
    // calls. For S 160 and step 8 the last lines lie at 152.
    for (int i = 0; i < S; i += step) {
        DrawLine(frame, i, 0, i, S);
        DrawLine(frame, 0, i, S, i);
    }
}

void DrawCrosshair(HDC frame, int S, int k)
{
    // When k equals S both lines fall outside the bitmap, and GDI clips them away.
    DrawLine(frame, 0, k, S, k);
    DrawLine(frame, k, 0, k, S);
}

void DrawColorText(HDC frame, const WorkedGeometry& geometry, COLORREF color)
{
    // The longest text, "255,255,255", needs 12 bytes with its terminator.
    char text[20];
    int length = std::snprintf(text, sizeof text, "%u,%u,%u", GetRValue(color), GetGValue(color),
                               GetBValue(color));
    RECT box = {0, 0, geometry.S, geometry.textBottom};
    // Keeps the magnified pixels visible between the strokes of the digits. This mode and the text
    // colour stay set on the context afterwards.
    SetBkMode(frame, TRANSPARENT);
    SetTextColor(frame, RGB(255, 0, 0));
    DrawTextA(frame, text, length, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

// The caller owns both pens and gives them back through FreeReferencePens.
ReferencePens MakeReferencePens()
{
    return {CreatePen(PS_SOLID, 1, RGB(192, 192, 192)), CreatePen(PS_SOLID, 1, RGB(255, 0, 0))};
}

void FreeReferencePens(ReferencePens& pens)
{
    DeleteObject(pens.grey);
    DeleteObject(pens.red);
    pens = {};
}

COLORREF ComposeModelFrame(HDC frame, const ReferenceSource& source, LensPoint lens,
                           const WorkedGeometry& geometry, const LensSettingsRecord& overlays,
                           const ReferencePens& pens)
{
    int S = geometry.S;
    MagnifySource(frame, geometry, source, lens);
    // Sampled before any overlay, since a line may cross the sample point: for S 160 and Z 1 both
    // the crosshair and the sample lie at 80, and the result would be red.
    COLORREF picked = GetPixel(frame, geometry.sample, geometry.sample);
    if (overlays.edge != 0)
        DrawEdge(frame, S, overlays.round);
    // The grey pen comes in only after the edge, which needs the context's own pen.
    HGDIOBJ priorPen = SelectObject(frame, pens.grey);
    if (overlays.grip != 0 && geometry.gridStep > 0)
        DrawGrid(frame, S, geometry.gridStep);
    // The crosshair follows the grid so that red wins wherever the two share pixels.
    if (overlays.cross != 0) {
        SelectObject(frame, pens.red);
        DrawCrosshair(frame, S, geometry.crosshair);
    }
    if (overlays.color != 0)
        DrawColorText(frame, geometry, picked);
    // Puts the context's own pen back, so that the next frame's edge is drawn with it and the
    // caller's pens can be deleted.
    SelectObject(frame, priorPen);
    return picked;
}

COLORREF ComposeReferenceFrame(HDC frame, const ReferenceSource& source, LensPoint lens,
                               const LensSettingsRecord& settings, const ReferencePens& pens)
{
    const WorkedGeometry* geometry = WorkedGeometryFor(settings.size, settings.zoom);
    if (geometry == nullptr)
        return CLR_INVALID;
    return ComposeModelFrame(frame, source, lens, *geometry, settings, pens);
}
