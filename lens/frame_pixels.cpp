// Kestrum - the lens frame written straight into 32-bit pixels.
#include "lens/frame_pixels.h"

#include <cstring>

namespace {

// What one frame column carries over the magnified picture on every row
// that is not itself a grid or crosshair row.
enum ColumnOverlay : uint8_t { NoOverlay, GridColumn, CrosshairColumn };

// Everything a frame needs besides its pixels, worked out once per frame.
struct FramePlan {
    int32_t S;
    int32_t sourceColumn[kMaxLensSize];  // -1: no source pixel behind it
    int32_t sourceRow[kMaxLensSize];
    ColumnOverlay overlay[kMaxLensSize];
    bool gridRow[kMaxLensSize];
    int32_t crosshair;  // k, or -1 when no crosshair is drawn
    bool squareEdge;
    const EdgeMask* roundEdge;
};

int32_t SourceIndex(int32_t start, int32_t offset, int32_t limit)
{
    int32_t index = start + offset;
    return index >= 0 && index < limit ? index : -1;
}

void PlanStretch(FramePlan* plan, const PixelPicture& source, LensPoint lens, int32_t Z,
                 const StretchMapping& stretch)
{
    int32_t S = plan->S;
    SourceSquare square = SourceSquareFor(S, Z, lens);
    int32_t width = source.bits != nullptr ? source.width : 0;
    int32_t height = source.bits != nullptr ? source.height : 0;
    for (int32_t x = 0; x < S; ++x) {
        plan->sourceColumn[x] = SourceIndex(square.left, stretch.column[x], width);
        plan->sourceRow[x] = SourceIndex(square.top, stretch.row[x], height);
    }
}

void PlanOverlays(FramePlan* plan, const LensSettingsRecord& settings, const EdgeMask* roundEdge)
{
    int32_t S = plan->S;
    int32_t Z = settings.zoom;
    std::memset(plan->overlay, NoOverlay, sizeof plan->overlay);
    std::memset(plan->gridRow, 0, sizeof plan->gridRow);
    if (settings.grip != 0) {
        int32_t count = GridLineCount(S, Z);
        for (int32_t index = 0; index < count; ++index) {
            plan->overlay[index * Z] = GridColumn;
            plan->gridRow[index * Z] = true;
        }
    }
    plan->crosshair = -1;
    int32_t k = CrosshairPosition(S, Z);
    if (settings.cross != 0 && k < S) {
        plan->crosshair = k;
        plan->overlay[k] = CrosshairColumn;
    }
    plan->squareEdge = settings.edge != 0 && settings.round == 0;
    plan->roundEdge = settings.edge != 0 && settings.round != 0 ? roundEdge : nullptr;
}

uint32_t OverlayPixel(ColumnOverlay overlay)
{
    return overlay == CrosshairColumn ? kRedPixel : kGridPixel;
}

// One magnified row with the grid and crosshair columns over it.
void BuildRow(uint32_t* row, const FramePlan& plan, const PixelPicture& source, int32_t sourceRow)
{
    const uint32_t* line = sourceRow >= 0 ? source.bits + static_cast<size_t>(sourceRow) * source.width
                                          : nullptr;
    for (int32_t x = 0; x < plan.S; ++x) {
        if (plan.overlay[x] != NoOverlay)
            row[x] = OverlayPixel(plan.overlay[x]);
        else if (line != nullptr && plan.sourceColumn[x] >= 0)
            row[x] = line[plan.sourceColumn[x]];
        else
            row[x] = kOffScreenPixel;
    }
}

void Fill(uint32_t* row, int32_t count, uint32_t pixel)
{
    for (int32_t x = 0; x < count; ++x)
        row[x] = pixel;
}

// The edge lies under the grid and the crosshair: it shows only in columns
// without either.
void PutEdgePixel(uint32_t* row, const FramePlan& plan, int32_t x)
{
    if (plan.overlay[x] == NoOverlay)
        row[x] = kEdgePixel;
}

void DrawRoundEdgeRow(uint32_t* row, const FramePlan& plan, int32_t y)
{
    const uint8_t* mask = plan.roundEdge->bits + static_cast<size_t>(y) * plan.roundEdge->stride;
    for (int32_t byte = 0; byte * 8 < plan.S; ++byte) {
        if (mask[byte] == 0)
            continue;
        for (int32_t bit = 0; bit < 8 && byte * 8 + bit < plan.S; ++bit)
            if (mask[byte] & (0x80 >> bit))
                PutEdgePixel(row, plan, byte * 8 + bit);
    }
}

void DrawEdgeRow(uint32_t* row, const FramePlan& plan, int32_t y)
{
    int32_t S = plan.S;
    if (plan.squareEdge) {
        if (y == 0 || y == S - 1) {
            for (int32_t x = 0; x < S; ++x)
                PutEdgePixel(row, plan, x);
        } else {
            PutEdgePixel(row, plan, 0);
            PutEdgePixel(row, plan, S - 1);
        }
    } else if (plan.roundEdge != nullptr) {
        DrawRoundEdgeRow(row, plan, y);
    }
}

// A grid row is grey across, but for the crosshair column drawn over it.
void DrawGridRow(uint32_t* row, const FramePlan& plan)
{
    Fill(row, plan.S, kGridPixel);
    if (plan.crosshair >= 0)
        row[plan.crosshair] = kRedPixel;
}

uint32_t SampledPixel(const FramePlan& plan, const PixelPicture& source)
{
    LensPoint sample = SamplePoint(plan.S);
    int32_t column = plan.sourceColumn[sample.x];
    int32_t row = plan.sourceRow[sample.y];
    if (column < 0 || row < 0)
        return kOffScreenPixel;
    return source.bits[static_cast<size_t>(row) * source.width + column] & 0x00FFFFFF;
}

}  // namespace

uint32_t ComposeFramePixels(uint32_t* frame, const PixelPicture& source, LensPoint lens,
                            const LensSettingsRecord& settings, const StretchMapping& stretch,
                            const EdgeMask* roundEdge)
{
    FramePlan plan = {};
    plan.S = settings.size;
    PlanStretch(&plan, source, lens, settings.zoom, stretch);
    PlanOverlays(&plan, settings, roundEdge);

    int32_t S = plan.S;
    // Rows that magnify the same source row are alike but for the edge:
    // build each source row once, copy it for the rest.
    uint32_t built[kMaxLensSize];
    int32_t builtSourceRow = -2;
    for (int32_t y = 0; y < S; ++y) {
        uint32_t* row = frame + static_cast<size_t>(y) * S;
        if (y == plan.crosshair) {
            Fill(row, S, kRedPixel);
        } else if (plan.gridRow[y]) {
            DrawGridRow(row, plan);
        } else {
            if (plan.sourceRow[y] != builtSourceRow) {
                BuildRow(built, plan, source, plan.sourceRow[y]);
                builtSourceRow = plan.sourceRow[y];
            }
            std::memcpy(row, built, static_cast<size_t>(S) * sizeof *row);
            DrawEdgeRow(row, plan, y);
        }
    }
    return SampledPixel(plan, source);
}

uint32_t ColorRefOfPixel(uint32_t pixel)
{
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}
