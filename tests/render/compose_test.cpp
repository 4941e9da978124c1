// Kestrum tests - composing a lens frame from a synthetic snapshot: the
// magnification, the picked colour, every overlay and the off-screen grey.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

#include "lens/frame.h"
#include "lens/snapshot.h"
#include "tests/frame_model/reference_frame.h"
#include "render_pictures.h"

namespace {

const COLORREF kGrey = RGB(192, 192, 192);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlack = RGB(0, 0, 0);
const int kScreenWidth = 1024;
const int kScreenHeight = 768;
const LensPoint kCentredLens = {432, 304};

LensSettingsRecord Settings(int S, int Z, int edge, int round, int grip, int cross, int color)
{
    return {S, Z, edge, round, grip, cross, color};
}

// Source pixel offset, 0 .. n-1, shown by each frame column and row.
struct StretchMap {
    std::vector<int> column;
    std::vector<int> row;
};

int PatternX(COLORREF color)
{
    return GetRValue(color) | (((GetBValue(color) - 0x10) & 3) << 8);
}

int PatternY(COLORREF color)
{
    return GetGValue(color) | ((((GetBValue(color) - 0x10) >> 2) & 3) << 8);
}

// The pattern snapshot shared by every test, and the frames a test composes.
struct ComposeTest : ::testing::Test {
    static Surface snapshot;
    std::deque<Surface> surfaces;  // stable references as it grows

    static void SetUpTestSuite()
    {
        snapshot = MakeDibSurface(kScreenWidth, kScreenHeight);
        FillWithPattern(snapshot, 0);
    }

    static void TearDownTestSuite() { FreeSurface(snapshot); }

    void TearDown() override
    {
        for (Surface& surface : surfaces)
            FreeSurface(surface);
    }

    static PixelPicture WholeSnapshot() { return {snapshot.bits, kScreenWidth, kScreenHeight}; }

    Surface& NewSurface(int S)
    {
        surfaces.push_back(MakeDibSurface(S, S));
        return surfaces.back();
    }

    // Composes into a new S x S frame whose pixels start out white, so a
    // pixel the composition leaves alone shows as a mismatch.
    Surface& Compose(const LensSettingsRecord& settings, LensPoint lens,
                        const PixelPicture& source, COLORREF* picked)
    {
        Surface& frame = NewSurface(settings.size);
        PatBlt(frame.dc, 0, 0, settings.size, settings.size, WHITENESS);
        GdiFlush();
        *picked = ComposeFrame(frame.dc, frame.bits, source, lens, settings);
        GdiFlush();
        return frame;
    }

    // The tests' model of the same frame, placed by the hand-worked row for
    // S and Z; `source` null: no snapshot. Null when the table has no row.
    Surface* ComposeModel(const LensSettingsRecord& settings, LensPoint lens,
                             const Surface* source, COLORREF* picked)
    {
        const WorkedGeometry* geometry = WorkedGeometryFor(settings.size, settings.zoom);
        if (geometry == nullptr)
            return nullptr;
        Surface& frame = NewSurface(settings.size);
        ReferenceSource from = {nullptr, 0, 0};
        if (source != nullptr)
            from = {source->dc, source->width, source->height};
        ReferencePens pens = MakeReferencePens();
        *picked = ComposeModelFrame(frame.dc, from, lens, *geometry, settings, pens);
        FreeReferencePens(pens);
        GdiFlush();
        return &frame;
    }

    // The stretch's mapping for S and Z, read from a bare frame of a lens on
    // the screen and checked against what any nearest-pixel enlargement must
    // give: n blocks per axis, each S / n or S / n + 1 pixels wide, showing
    // the n source pixels in order, each block one colour.
    StretchMap MeasureStretch(int S, int Z);
};

Surface ComposeTest::snapshot;

// Runs of equal colour along a line of `S` pixels, as their lengths.
std::vector<int> RunLengths(const std::vector<COLORREF>& line)
{
    std::vector<int> runs;
    for (size_t i = 0; i < line.size(); ++i) {
        if (i == 0 || line[i] != line[i - 1])
            runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

// Offsets of the blocks along one axis, from the decoded source coordinate
// of each pixel, with the block widths checked.
std::vector<int> AxisOffsets(const std::vector<COLORREF>& line, int first, int n,
                             int (*decode)(COLORREF), const char* axis)
{
    int S = static_cast<int>(line.size());
    std::vector<int> runs = RunLengths(line);
    EXPECT_EQ(n, static_cast<int>(runs.size())) << axis << ": blocks";
    for (int width : runs)
        EXPECT_TRUE(width == S / n || width == S / n + 1) << axis << ": block width " << width;
    std::vector<int> offsets;
    for (COLORREF color : line)
        offsets.push_back(decode(color) - first);
    for (int i = 0; i < S; ++i) {
        int previous = i == 0 ? 0 : offsets[i - 1];
        EXPECT_TRUE(offsets[i] == previous || offsets[i] == previous + 1)
            << axis << " " << i << ": source pixels out of order";
    }
    EXPECT_EQ(0, offsets.front()) << axis;
    EXPECT_EQ(n - 1, offsets.back()) << axis;
    return offsets;
}

StretchMap ComposeTest::MeasureStretch(int S, int Z)
{
    int n = S / Z;
    int m = (S - n) / 2;
    COLORREF picked;
    Surface& bare = Compose(Settings(S, Z, 0, 0, 0, 0, 0), kCentredLens, WholeSnapshot(), &picked);
    std::vector<COLORREF> topRow, leftColumn;
    for (int i = 0; i < S; ++i) {
        topRow.push_back(SurfaceColor(bare, i, 0));
        leftColumn.push_back(SurfaceColor(bare, 0, i));
    }
    StretchMap map;
    map.column = AxisOffsets(topRow, kCentredLens.x + m, n, PatternX, "column");
    map.row = AxisOffsets(leftColumn, kCentredLens.y + m, n, PatternY, "row");
    return map;
}

// Number of pixels in which two frames differ; the first few are described.
int CountMismatches(const Surface& actual, const Surface& expected, std::string* report)
{
    int mismatches = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            COLORREF got = SurfaceColor(actual, x, y);
            COLORREF want = SurfaceColor(expected, x, y);
            if (got == want)
                continue;
            if (++mismatches <= 8)
                *report += " (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                           ColorName(got) + " not " + ColorName(want) + ";";
        }
    return mismatches;
}

// Bounding box and count of the pixels in which two frames differ.
struct Difference {
    int count = 0;
    int pureRed = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Difference Differences(const Surface& a, const Surface& b)
{
    Difference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            COLORREF color = SurfaceColor(a, x, y);
            if (color == SurfaceColor(b, x, y))
                continue;
            ++d.count;
            d.pureRed += color == kRed ? 1 : 0;
            d.left = std::min(d.left, x);
            d.top = std::min(d.top, y);
            d.right = std::max(d.right, x);
            d.bottom = std::max(d.bottom, y);
        }
    return d;
}

// ---------------------------------------------------------------------------
// Whole frames against the tests' model, one case per row: the model is
// placed by hand-worked numbers and draws with the platform's own stretch,
// lines, arc and text, so the colour text is judged glyph for glyph.

struct FrameCase {
    const char* name;
    LensSettingsRecord settings;
};

const FrameCase kFrameCases[] = {
    {"Defaults", Settings(160, 8, 0, 1, 1, 1, 1)},
    {"DefaultsOddSize", Settings(101, 5, 0, 1, 1, 1, 1)},
    {"DefaultsLargest", Settings(600, 2, 0, 1, 1, 1, 1)},
    // One to one; the grid stays off though grip is on.
    {"ZoomOne", Settings(160, 1, 0, 1, 1, 1, 1)},
    // One source pixel; grid column and row 0; crosshair at 160, outside.
    {"ZoomEqualsEvenSize", Settings(160, 160, 0, 1, 1, 1, 0)},
    // Crosshair at 16 = S - 1: the last row and column.
    {"ZoomEqualsOddSize", Settings(17, 17, 0, 1, 1, 1, 0)},
    // Blocks of 7 or 8; the grid every 7 does not follow them.
    {"ZoomSevenOf160", Settings(160, 7, 0, 1, 1, 1, 1)},
    // Two 80-pixel blocks per axis; grid at 0, 60, 120.
    {"ZoomSixtyOf160", Settings(160, 60, 0, 1, 1, 1, 0)},
    // The grid's lines at 0 cover the edge's left and top lines.
    {"SquareEdgeUnderGrid", Settings(160, 8, 1, 0, 1, 1, 0)},
    {"SquareEdgeAlone", Settings(101, 5, 1, 0, 0, 0, 0)},
    // The round edge under the grid, crosshair and text.
    {"RoundEdgeUnderAll", Settings(160, 8, 1, 1, 1, 1, 1)},
    {"AllOverlaysOff", Settings(160, 8, 0, 1, 0, 0, 0)},
};

struct ModelledFrame : ComposeTest, ::testing::WithParamInterface<FrameCase> {};

TEST_P(ModelledFrame, MatchesTheModelPixelForPixel)
{
    const LensSettingsRecord& settings = GetParam().settings;
    COLORREF picked, modelPicked;
    Surface& frame = Compose(settings, kCentredLens, WholeSnapshot(), &picked);
    Surface* model = ComposeModel(settings, kCentredLens, &snapshot, &modelPicked);
    ASSERT_NE(nullptr, model) << "no hand-worked geometry for this size and zoom";

    std::string report;
    EXPECT_EQ(0, CountMismatches(frame, *model, &report)) << report;
    EXPECT_EQ(modelPicked, picked) << ColorName(picked) << " not " << ColorName(modelPicked);
}

INSTANTIATE_TEST_SUITE_P(Frames, ModelledFrame, ::testing::ValuesIn(kFrameCases),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// The default frame, feature by feature.

TEST_F(ComposeTest, DefaultFrameHasTwentyGridLinesEachWay)
{
    COLORREF picked;
    Surface& frame = Compose(kBuiltInSettings, kCentredLens, WholeSnapshot(), &picked);
    // Row 159 and column 159 meet no grid line, crosshair or text.
    std::vector<int> columns, rows;
    for (int i = 0; i < 160; ++i) {
        if (SurfaceColor(frame, i, 159) == kGrey)
            columns.push_back(i);
        if (SurfaceColor(frame, 159, i) == kGrey)
            rows.push_back(i);
    }
    std::vector<int> multiplesOfEight;
    for (int i = 0; i < 160; i += 8)
        multiplesOfEight.push_back(i);
    EXPECT_EQ(multiplesOfEight, columns);
    EXPECT_EQ(multiplesOfEight, rows);
}

// The colour text is left off: where its glyphs fall is the platform's.
TEST_F(ComposeTest, DefaultCrosshairRunsAlongRowAndColumn84)
{
    COLORREF picked;
    Surface& frame =
        Compose(Settings(160, 8, 0, 1, 1, 1, 0), kCentredLens, WholeSnapshot(), &picked);
    for (int i = 0; i < 160; ++i) {
        EXPECT_EQ(kRed, SurfaceColor(frame, i, 84)) << "row 84 at " << i;
        EXPECT_EQ(kRed, SurfaceColor(frame, 84, i)) << "column 84 at " << i;
        if (i != 84) {  // where the other line crosses
            EXPECT_NE(kRed, SurfaceColor(frame, i, 85)) << "row 85 at " << i;
            EXPECT_NE(kRed, SurfaceColor(frame, 85, i)) << "column 85 at " << i;
        }
    }
}

TEST_F(ComposeTest, DefaultColourTextIsRedAndCentredInTheTopHalf)
{
    COLORREF picked;
    Surface& frame = Compose(kBuiltInSettings, kCentredLens, WholeSnapshot(), &picked);
    Surface& withoutText =
        Compose(Settings(160, 8, 0, 1, 1, 1, 0), kCentredLens, WholeSnapshot(), &picked);
    Difference text = Differences(frame, withoutText);
    ASSERT_GT(text.pureRed, 20);
    EXPECT_LT(text.bottom, 80);
    EXPECT_NEAR(80, (text.left + text.right) / 2.0, 6.0);
    EXPECT_NEAR(40, (text.top + text.bottom) / 2.0, 6.0);
}

TEST_F(ComposeTest, PickedColourIsTheSourcePixelThoughAGridLineCrossesTheSamplePoint)
{
    COLORREF picked;
    Surface& frame = Compose(kBuiltInSettings, kCentredLens, WholeSnapshot(), &picked);
    ASSERT_EQ(kGrey, SurfaceColor(frame, 80, 80));
    EXPECT_EQ(PatternColor(432 + 80, 304 + 80, 0), picked) << ColorName(picked);
}

TEST_F(ComposeTest, ZoomOneCrosshairCrossesOnTheSamplePointButIsNotPicked)
{
    COLORREF picked;
    Surface& frame =
        Compose(Settings(160, 1, 0, 1, 1, 1, 0), kCentredLens, WholeSnapshot(), &picked);
    ASSERT_EQ(kRed, SurfaceColor(frame, 80, 80));
    EXPECT_EQ(PatternColor(432 + 80, 304 + 80, 0), picked) << ColorName(picked);
}

TEST_F(ComposeTest, TextTooTallForASixteenPixelLensIsCutAtItsBox)
{
    COLORREF picked;
    Surface& frame =
        Compose(Settings(16, 1, 0, 1, 0, 0, 1), kCentredLens, WholeSnapshot(), &picked);
    Surface& bare =
        Compose(Settings(16, 1, 0, 1, 0, 0, 0), kCentredLens, WholeSnapshot(), &picked);
    Difference text = Differences(frame, bare);
    ASSERT_GT(text.pureRed, 0);
    EXPECT_LT(text.bottom, 8);
}

// ---------------------------------------------------------------------------
// The stretch when Z does not divide S. Which blocks get the extra pixel is
// the lens's choice: frame pixel x shows the source pixel j for which
// j < (x + 1/2) * n / S <= j + 1, the one under the pixel's centre, a centre
// on a border going to the lower one (S 101, n 20: block 9 is 6 wide). It is
// also what Wine's StretchBlt gives (see the reference comparison).

struct StretchCase {
    int S;
    int Z;
};

struct UnevenStretch : ComposeTest, ::testing::WithParamInterface<StretchCase> {};

TEST_P(UnevenStretch, ShowsEachSourcePixelOnceInOrderAsOneBlock)
{
    int S = GetParam().S;
    int Z = GetParam().Z;
    int n = S / Z;
    int m = (S - n) / 2;
    StretchMap map = MeasureStretch(S, Z);
    COLORREF picked;
    Surface& frame =
        Compose(Settings(S, Z, 0, 0, 0, 0, 0), kCentredLens, WholeSnapshot(), &picked);
    int strays = 0;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            strays += SurfaceColor(frame, x, y) !=
                      PatternColor(kCentredLens.x + m + map.column[x],
                                   kCentredLens.y + m + map.row[y], 0);
    EXPECT_EQ(0, strays);
}

INSTANTIATE_TEST_SUITE_P(Stretch, UnevenStretch,
                         ::testing::Values(StretchCase{160, 7}, StretchCase{160, 60},
                                           StretchCase{101, 5}, StretchCase{600, 7},
                                           StretchCase{17, 2}, StretchCase{160, 3}),
                         [](const ::testing::TestParamInfo<StretchCase>& info) {
                             return std::to_string(info.param.S) + "_" +
                                    std::to_string(info.param.Z);
                         });

// ---------------------------------------------------------------------------
// The round edge: the outline of the ellipse in box (0, 0, S - 1, S - 1),
// nothing filled. Wine leaves the pixel at the arc's start and end, where
// the radius towards (0, 0) meets the outline, undrawn: a one-pixel gap in
// the upper left, which the row check allows for.

struct RoundEdge : ComposeTest, ::testing::WithParamInterface<StretchCase> {};

TEST_P(RoundEdge, IsABlackOutlineOfTheEllipseAndNothingElse)
{
    int S = GetParam().S;
    int Z = GetParam().Z;
    COLORREF picked;
    Surface& frame =
        Compose(Settings(S, Z, 1, 1, 0, 0, 0), kCentredLens, WholeSnapshot(), &picked);
    Surface& bare =
        Compose(Settings(S, Z, 0, 1, 0, 0, 0), kCentredLens, WholeSnapshot(), &picked);
    double centre = (S - 1) / 2.0;
    double radius = (S - 1) / 2.0;
    double gapRow = centre - radius * std::sqrt(0.5);
    int right = -1, bottom = -1;
    for (int y = 0; y < S; ++y) {
        bool leftHalf = false, rightHalf = false;
        for (int x = 0; x < S; ++x) {
            COLORREF color = SurfaceColor(frame, x, y);
            if (color != kBlack) {
                EXPECT_EQ(SurfaceColor(bare, x, y), color) << x << "," << y;
                continue;
            }
            double distance = std::hypot(x - centre, y - centre);
            EXPECT_NEAR(radius, distance, 2.0) << "black at " << x << "," << y;
            leftHalf = leftHalf || x <= centre;
            rightHalf = rightHalf || x >= centre;
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
        if (y <= S - 2) {
            EXPECT_TRUE(leftHalf || std::fabs(y - gapRow) <= 1.5) << "row " << y << " left";
            EXPECT_TRUE(rightHalf) << "row " << y << " right";
        }
    }
    // The platform keeps the box's right and bottom out of the figure.
    EXPECT_GE(right, S - 2);
    EXPECT_GE(bottom, S - 2);
    int middle = (S - 1) / 2;
    EXPECT_EQ(kBlack, SurfaceColor(frame, 0, middle));
    EXPECT_EQ(kBlack, SurfaceColor(frame, middle, 0));
    EXPECT_EQ(kBlack, SurfaceColor(frame, right, middle));
    EXPECT_EQ(kBlack, SurfaceColor(frame, middle, bottom));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundEdge,
                         ::testing::Values(StretchCase{160, 8}, StretchCase{101, 5},
                                           StretchCase{16, 1}, StretchCase{600, 2}),
                         [](const ::testing::TestParamInfo<StretchCase>& info) {
                             return std::to_string(info.param.S) + "_" +
                                    std::to_string(info.param.Z);
                         });

// ---------------------------------------------------------------------------
// The snapshot as a frame source: the copy's pixels and size, or none when
// it has no copy, so that such a snapshot shows the off-screen grey.

TEST_F(ComposeTest, SnapshotSourceGivesThePixelsOfTheCopyOrNone)
{
    ScreenSnapshotRecord saved = ScreenSnapshot;
    Surface& copy = NewSurface(300);
    HDC context = CreateCompatibleDC(nullptr);

    ScreenSnapshot = {nullptr, nullptr, nullptr};
    PixelPicture none = SnapshotSource();
    ScreenSnapshot = {context, nullptr, nullptr};
    PixelPicture withoutCopy = SnapshotSource();
    ScreenSnapshot = {context, copy.bitmap, nullptr};
    PixelPicture whole = SnapshotSource();
    ScreenSnapshot = saved;
    DeleteDC(context);

    EXPECT_EQ(nullptr, none.bits);
    EXPECT_EQ(nullptr, withoutCopy.bits);
    EXPECT_EQ(copy.bits, whole.bits);
    EXPECT_EQ(300, whole.width);
    EXPECT_EQ(300, whole.height);
}

// ---------------------------------------------------------------------------
// Frame pixels with no snapshot pixel behind them.

enum SourceKind { WholeSource, NoSource, ContextWithoutCopy };

struct OffCase {
    const char* name;
    int S;
    int Z;
    LensPoint lens;
    SourceKind source;
    bool sampleOff;
};

const OffCase kOffCases[] = {
    // Source columns -6 .. 13.
    {"OverhangsLeft", 160, 8, {-76, 300}, WholeSource, false},
    // Source columns and rows -6 .. 13.
    {"OverhangsLeftAndTop", 160, 8, {-76, -76}, WholeSource, false},
    // Columns -15 .. 4: the sample point, column -5, is off.
    {"OverhangsLeftSampleOff", 160, 8, {-85, 300}, WholeSource, true},
    // Columns 1018 .. 1037, rows 762 .. 781.
    {"OverhangsRightAndBottom", 160, 8, {948, 692}, WholeSource, true},
    // Columns -11 .. 10, rows 759 .. 780, blocks of 7 or 8.
    {"OverhangsWithUnevenBlocks", 160, 7, {-80, 690}, WholeSource, true},
    {"OverhangsOneToOne", 160, 1, {-40, 640}, WholeSource, false},
    {"WhollyBeyondRightAndBottom", 160, 8, {1024, 768}, WholeSource, true},
    {"WhollyBeyondLeftAndTop", 160, 8, {-160, -160}, WholeSource, true},
    // A failed capture.
    {"NoSnapshot", 160, 8, {432, 304}, NoSource, true},
    // A capture whose bitmap could not be made.
    {"SnapshotWithoutCopy", 160, 8, {432, 304}, ContextWithoutCopy, true},
};

struct OffSnapshot : ComposeTest, ::testing::WithParamInterface<OffCase> {};

TEST_P(OffSnapshot, ShowsTheOffScreenGreyWhereNoSourcePixelLies)
{
    const OffCase& c = GetParam();
    LensSettingsRecord settings = Settings(c.S, c.Z, 0, 1, 0, 0, 0);
    PixelPicture source = WholeSnapshot();
    if (c.source == NoSource)
        source = {nullptr, 0, 0};
    if (c.source == ContextWithoutCopy) {
        ScreenSnapshotRecord saved = ScreenSnapshot;
        ScreenSnapshot = {snapshot.dc, nullptr, nullptr};
        source = SnapshotSource();
        ScreenSnapshot = saved;
    }
    COLORREF picked, modelPicked;
    Surface& frame = Compose(settings, c.lens, source, &picked);
    Surface* model =
        ComposeModel(settings, c.lens, c.source == WholeSource ? &snapshot : nullptr, &modelPicked);
    ASSERT_NE(nullptr, model) << "no hand-worked geometry for this size and zoom";

    std::string report;
    EXPECT_EQ(0, CountMismatches(frame, *model, &report)) << report;
    EXPECT_EQ(modelPicked, picked) << ColorName(picked) << " not " << ColorName(modelPicked);
    EXPECT_EQ(c.sampleOff, picked == RGB(128, 128, 128)) << ColorName(picked);
}

INSTANTIATE_TEST_SUITE_P(Lenses, OffSnapshot, ::testing::ValuesIn(kOffCases),
                         [](const ::testing::TestParamInfo<OffCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
