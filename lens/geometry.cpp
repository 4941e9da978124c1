// Kestrum - every coordinate rule of the lens, as pure functions.
#include "lens/geometry.h"

namespace {

LensSegment Segment(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    return {{fromX, fromY}, {toX, toY}};
}

// Lower bound of the nudge and drag rules, on both axes.
int32_t MovementLowerBound(int32_t S, int32_t Z)
{
    return Z / 2 - S / 2;
}

int32_t Clamped(int32_t value, int32_t low, int32_t high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

}  // namespace

LensPoint StartPosition(int32_t S, int32_t W, int32_t H)
{
    return {W / 2 - S / 2, H / 2 - S / 2};
}

bool LensRegionBox(int32_t S, int32_t round, LensBox* box)
{
    if (round == 0)
        return false;
    *box = {0, 0, S, S};
    return true;
}

SourceSquare SourceSquareFor(int32_t S, int32_t Z, LensPoint lens)
{
    int32_t side = S / Z;
    int32_t margin = (S - side) / 2;
    return {lens.x + margin, lens.y + margin, side};
}

LensPoint SamplePoint(int32_t S)
{
    return {S / 2, S / 2};
}

LensBox RoundEdgeBox(int32_t S)
{
    return {0, 0, S - 1, S - 1};
}

void SquareEdgeSegments(int32_t S, LensSegment segments[kSquareEdgeSegments])
{
    segments[0] = Segment(0, 0, 0, S);
    segments[1] = Segment(0, 0, S, 0);
    segments[2] = Segment(S - 1, 0, S - 1, S);
    segments[3] = Segment(0, S - 1, S, S - 1);
}

int32_t GridLineCount(int32_t S, int32_t Z)
{
    if (Z <= 1)
        return 0;
    return S / Z + (S % Z != 0 ? 1 : 0);
}

LensSegment GridVerticalSegment(int32_t S, int32_t Z, int32_t index)
{
    int32_t i = index * Z;
    return Segment(i, 0, i, S);
}

LensSegment GridHorizontalSegment(int32_t S, int32_t Z, int32_t index)
{
    int32_t i = index * Z;
    return Segment(0, i, S, i);
}

int32_t CrosshairPosition(int32_t S, int32_t Z)
{
    return S / 2 + Z / 2;
}

void CrosshairSegments(int32_t S, int32_t Z, LensSegment segments[kCrosshairSegments])
{
    int32_t k = CrosshairPosition(S, Z);
    segments[0] = Segment(0, k, S, k);
    segments[1] = Segment(k, 0, k, S);
}

LensBox ColorTextBox(int32_t S)
{
    return {0, 0, S, S / 2};
}

int32_t ZoomedIn(int32_t Z, int32_t S)
{
    Z = Z + 1;
    return Z > S ? S : Z;
}

int32_t ZoomedOut(int32_t Z)
{
    Z = Z - 1;
    return Z == 0 ? 1 : Z;
}

LensPoint NudgedPosition(LensPoint lens, LensDirection direction, int32_t S, int32_t Z,
                         int32_t W, int32_t H)
{
    int32_t x = lens.x;
    int32_t y = lens.y;
    switch (direction) {
    case LensUp: y = lens.y - 1; break;
    case LensDown: y = lens.y + 1; break;
    case LensLeft: x = lens.x - 1; break;
    case LensRight: x = lens.x + 1; break;
    }
    int32_t b = MovementLowerBound(S, Z);
    return {Clamped(x, b, W + b), Clamped(y, b, H + b)};
}

LensPoint DraggedPosition(LensPoint pointer, int32_t S, int32_t Z, int32_t W, int32_t H)
{
    int32_t b = MovementLowerBound(S, Z);
    int32_t k = CrosshairPosition(S, Z);
    int32_t px = Clamped(pointer.x, b, W + S / 2 + Z / 2);
    int32_t py = Clamped(pointer.y, b, H + S / 2 + Z / 2);
    return {px - k, py - k};
}
