// Kestrum tests - where the parts of a frame lie for one lens side S and
// zoom Z, worked out by hand from the lens rules, so that no expected frame
// is placed by the program's own rules.
#pragma once

#include <cstdint>

struct WorkedGeometry {
    int32_t S;
    int32_t Z;
    int32_t side;        // n = S / Z: the source square's side
    int32_t margin;      // m = (S - n) / 2: how far the square lies inside the lens
    int32_t sample;      // the sample point (S / 2), on both axes
    int32_t gridStep;    // grid lines at 0, step, 2 step, ... below S; 0: no grid
    int32_t crosshair;   // k = S / 2 + Z / 2, on both axes; S: outside the frame
    int32_t textBottom;  // the colour text box is (0, 0, S, textBottom)
};

// The hand-worked row for S and Z; null when the table has none.
const WorkedGeometry* WorkedGeometryFor(int32_t S, int32_t Z);
