// Kestrum - every coordinate rule of the lens, as pure functions.
// S is the lens side, Z the zoom, W and H the primary screen's size. All
// arithmetic is signed 32-bit; each halving truncates its own operand.
#pragma once

#include <cstdint>

struct LensPoint {
    int32_t x;
    int32_t y;
};

// Four numbers handed unchanged to a region, arc or text operation.
struct LensBox {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Drawn by moving to `from` and drawing a line to `to`: covers `from` and
// every pixel up to, not including, `to`.
struct LensSegment {
    LensPoint from;
    LensPoint to;
};

// A square of snapshot (screen) pixels.
struct SourceSquare {
    int32_t left;
    int32_t top;
    int32_t side;
};

enum LensDirection { LensUp, LensDown, LensLeft, LensRight };

// Top-left of a new lens window, centred on the screen; it is S x S.
LensPoint StartPosition(int32_t S, int32_t W, int32_t H);

// Box of the elliptic window region; false (no region) when `round` is 0.
bool LensRegionBox(int32_t S, int32_t round, LensBox* box);

// The square of the snapshot stretched onto the whole S x S frame.
SourceSquare SourceSquareFor(int32_t S, int32_t Z, LensPoint lens);

// The frame pixel whose colour is the picked colour.
LensPoint SamplePoint(int32_t S);

// Bounding box of the round edge's ellipse.
LensBox RoundEdgeBox(int32_t S);

// The square edge: left, top, right and bottom lines, in drawing order.
constexpr int kSquareEdgeSegments = 4;
void SquareEdgeSegments(int32_t S, LensSegment segments[kSquareEdgeSegments]);

// Number of grid positions 0, Z, 2Z, ... below S; none while Z <= 1.
int32_t GridLineCount(int32_t S, int32_t Z);

// The vertical and the horizontal grid segment at grid position `index`.
LensSegment GridVerticalSegment(int32_t S, int32_t Z, int32_t index);
LensSegment GridHorizontalSegment(int32_t S, int32_t Z, int32_t index);

// k: where the crosshair lines run, on both axes.
int32_t CrosshairPosition(int32_t S, int32_t Z);

// The horizontal, then the vertical crosshair segment.
constexpr int kCrosshairSegments = 2;
void CrosshairSegments(int32_t S, int32_t Z, LensSegment segments[kCrosshairSegments]);

// The box the colour text is centred in: the top half of the frame.
LensBox ColorTextBox(int32_t S);

// Zoom after one step in (held to S) or out (held to 1).
int32_t ZoomedIn(int32_t Z, int32_t S);
int32_t ZoomedOut(int32_t Z);

// Lens top-left after an arrow key.
LensPoint NudgedPosition(LensPoint lens, LensDirection direction, int32_t S, int32_t Z,
                         int32_t W, int32_t H);

// Lens top-left that puts the crosshair crossing under the pointer.
LensPoint DraggedPosition(LensPoint pointer, int32_t S, int32_t Z, int32_t W, int32_t H);
