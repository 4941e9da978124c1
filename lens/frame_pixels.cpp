// Kestrum - the lens frame written straight into 32-bit pixels.
#include "lens/frame_pixels.h"

#include <cstring>

namespace {

// What one frame column carries over the magnified picture on every row
// that is not itself a grid or crosshair row, and what a whole frame row
// shows.
enum Overlay : uint8_t { NoOverlay, GridOverlay, CrosshairOverlay };

// Everything a frame needs besides its pixels, worked out once per frame.
struct FramePlan {
    int32_t S;
    int32_t sourceColumn[kMaxLensSize];  // -1: no source pixel behind it
    int32_t sourceRow[kMaxLensSize];
    Overlay column[kMaxLensSize];
    Overlay row[kMaxLensSize];
    int32_t crosshairColumn;  // -1 when no crosshair column is drawn
    // The square edge's columns and rows, under the grid and the crosshair.
    int32_t edgeColumns[kSquareEdgeSegments];
    int32_t edgeColumnCount;
    bool edgeRow[kMaxLensSize];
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

// Every segment the overlay rules give runs across the whole frame, from
// one edge to the other: a vertical one is a frame column, a horizontal one
// a frame row. The column or row it covers, or -1 for a segment of the other
// direction or one outside the frame (the crosshair's when k = S).
int32_t ColumnOf(const LensSegment& segment, int32_t S)
{
    int32_t x = segment.from.x;
    return segment.to.x == x && x >= 0 && x < S ? x : -1;
}

int32_t RowOf(const LensSegment& segment, int32_t S)
{
    int32_t y = segment.from.y;
    return segment.to.y == y && y >= 0 && y < S ? y : -1;
}

void PlanGrid(FramePlan* plan, int32_t Z)
{
    int32_t S = plan->S;
    int32_t count = GridLineCount(S, Z);
    for (int32_t index = 0; index < count; ++index) {
        int32_t x = ColumnOf(GridVerticalSegment(S, Z, index), S);
        int32_t y = RowOf(GridHorizontalSegment(S, Z, index), S);
        if (x >= 0)
            plan->column[x] = GridOverlay;
        if (y >= 0)
            plan->row[y] = GridOverlay;
    }
}

void PlanCrosshair(FramePlan* plan, int32_t Z)
{
    int32_t S = plan->S;
    LensSegment segments[kCrosshairSegments];
    CrosshairSegments(S, Z, segments);
    for (const LensSegment& segment : segments) {
        int32_t x = ColumnOf(segment, S);
        int32_t y = RowOf(segment, S);
        if (x >= 0) {
            plan->column[x] = CrosshairOverlay;
            plan->crosshairColumn = x;
        }
        if (y >= 0)
            plan->row[y] = CrosshairOverlay;
    }
}

void PlanSquareEdge(FramePlan* plan)
{
    int32_t S = plan->S;
    LensSegment segments[kSquareEdgeSegments];
    SquareEdgeSegments(S, segments);
    for (const LensSegment& segment : segments) {
        int32_t x = ColumnOf(segment, S);
        int32_t y = RowOf(segment, S);
        if (x >= 0)
            plan->edgeColumns[plan->edgeColumnCount++] = x;
        if (y >= 0)
            plan->edgeRow[y] = true;
    }
}

void PlanOverlays(FramePlan* plan, const LensSettingsRecord& settings, const EdgeMask* roundEdge)
{
    std::memset(plan->column, NoOverlay, sizeof plan->column);
    std::memset(plan->row, NoOverlay, sizeof plan->row);
    std::memset(plan->edgeRow, 0, sizeof plan->edgeRow);
    plan->crosshairColumn = -1;
    plan->edgeColumnCount = 0;
    if (settings.grip != 0)
        PlanGrid(plan, settings.zoom);
    if (settings.cross != 0)
        PlanCrosshair(plan, settings.zoom);
    if (settings.edge != 0 && settings.round == 0)
        PlanSquareEdge(plan);
    plan->roundEdge = settings.edge != 0 && settings.round != 0 ? roundEdge : nullptr;
}

uint32_t OverlayPixel(Overlay overlay)
{
    return overlay == CrosshairOverlay ? kRedPixel : kGridPixel;
}

// One magnified row with the grid and crosshair columns over it.
void BuildRow(uint32_t* row, const FramePlan& plan, const PixelPicture& source, int32_t sourceRow)
{
    const uint32_t* line = sourceRow >= 0 ? source.bits + static_cast<size_t>(sourceRow) * source.width
                                          : nullptr;
    for (int32_t x = 0; x < plan.S; ++x) {
        if (plan.column[x] != NoOverlay)
            row[x] = OverlayPixel(plan.column[x]);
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
    if (plan.column[x] == NoOverlay)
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
    if (plan.edgeRow[y]) {
        for (int32_t x = 0; x < plan.S; ++x)
            PutEdgePixel(row, plan, x);
    } else {
        for (int32_t i = 0; i < plan.edgeColumnCount; ++i)
            PutEdgePixel(row, plan, plan.edgeColumns[i]);
    }
    if (plan.roundEdge != nullptr)
        DrawRoundEdgeRow(row, plan, y);
}

// A grid row is grey across, but for the crosshair column drawn over it.
void DrawGridRow(uint32_t* row, const FramePlan& plan)
{
    Fill(row, plan.S, kGridPixel);
    if (plan.crosshairColumn >= 0)
        row[plan.crosshairColumn] = kRedPixel;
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
        if (plan.row[y] == CrosshairOverlay) {
            Fill(row, S, kRedPixel);
        } else if (plan.row[y] == GridOverlay) {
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
