// Kestrum - tests of the lens coordinate rules.
// Worked values for two lens settings, the movement rules at their bounds,
// and the cases where halving each operand on its own changes the result.
#include "lens/geometry.h"

#include <gtest/gtest.h>

#include <ostream>

// These operators and the PrintTo functions stand outside the unnamed namespace because GoogleTest
// finds them by argument-dependent lookup, in the namespace of the lens types.
bool operator==(const LensPoint& a, const LensPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

bool operator==(const LensBox& a, const LensBox& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool operator==(const LensSegment& a, const LensSegment& b)
{
    return a.from == b.from && a.to == b.to;
}

bool operator==(const SourceSquare& a, const SourceSquare& b)
{
    return a.left == b.left && a.top == b.top && a.side == b.side;
}

// GoogleTest calls PrintTo for the values of a failed comparison; without it the message would
// show raw bytes.
void PrintTo(const LensPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

void PrintTo(const LensBox& b, std::ostream* os)
{
    *os << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

void PrintTo(const LensSegment& s, std::ostream* os)
{
    PrintTo(s.from, os);
    *os << " -> ";
    PrintTo(s.to, os);
}

void PrintTo(const SourceSquare& s, std::ostream* os)
{
    *os << "square at (" << s.left << ", " << s.top << ") side " << s.side;
}

namespace {

// The screen size behind the worked rows, the nudges and the drags.
constexpr int32_t kW = 1024;
constexpr int32_t kH = 768;

// Every rule's result for one pair of settings on a 1024 x 768 screen.
struct WorkedValues {
    const char* name;
    int32_t S;
    int32_t Z;
    LensPoint start;
    LensBox region;
    // The source square's side, S / Z, and below it the margin, (S - n) / 2: 160 / 8 = 20 and (160
    // - 20) / 2 = 70.
    int32_t n;
    int32_t m;
    // The start position plus the margin on each axis: 432 + 70 = 502 and 304 + 70 = 374.
    SourceSquare sourceAtStart;
    LensPoint sample;
    LensBox roundEdge;
    LensSegment squareEdge[kSquareEdgeSegments];
    int32_t gridFirst;
    int32_t gridLast;
    int32_t gridCount;
    // S / 2 + Z / 2, each half rounded down: 80 + 4 = 84, and 50 + 2 = 52 for the odd pair.
    int32_t k;
    LensBox textBox;
    int32_t zoomIn;
    int32_t zoomOut;
};

// The first row divides evenly. The second has an odd S and Z, so its halves lose a fraction and
// its grid ends in a partial cell: the 21st line at 100 has one pixel left.
const WorkedValues kWorkedValues[] = {
    {"S160_Z8", 160, 8, {432, 304}, {0, 0, 160, 160}, 20, 70, {502, 374, 20}, {80, 80},
     {0, 0, 159, 159},
     {{{0, 0}, {0, 160}}, {{0, 0}, {160, 0}}, {{159, 0}, {159, 160}}, {{0, 159}, {160, 159}}},
     0, 152, 20, 84, {0, 0, 160, 80}, 9, 7},
    {"S101_Z5", 101, 5, {462, 334}, {0, 0, 101, 101}, 20, 40, {502, 374, 20}, {50, 50},
     {0, 0, 100, 100},
     {{{0, 0}, {0, 101}}, {{0, 0}, {101, 0}}, {{100, 0}, {100, 101}}, {{0, 100}, {101, 100}}},
     0, 100, 21, 52, {0, 0, 101, 50}, 6, 4},
};

void PrintTo(const WorkedValues& v, std::ostream* os)
{
    *os << v.name;
}

// Each TEST_P below runs once for every row of kWorkedValues.
class WorkedValuesTest : public ::testing::TestWithParam<WorkedValues> {};

// The odd row shows how the halves are taken: 1024 / 2 - 101 / 2 = 512 - 50 = 462, whereas (1024 -
// 101) / 2 would be 461.
TEST_P(WorkedValuesTest, StartPositionCentresTheLens)
{
    const WorkedValues& v = GetParam();
    EXPECT_EQ(StartPosition(v.S, kW, kH), v.start);
}

TEST_P(WorkedValuesTest, RegionIsTheFullSquareBox)
{
    const WorkedValues& v = GetParam();
    // Starts from values that no row expects, so a call that returned true without writing the box
    // would fail the comparison.
    LensBox box = {-1, -1, -1, -1};
    ASSERT_TRUE(LensRegionBox(v.S, 1, &box));
    EXPECT_EQ(box, v.region);
}

TEST_P(WorkedValuesTest, SourceSquareSideAndMargin)
{
    const WorkedValues& v = GetParam();
    // With the lens at the origin the square's left and top are the margin itself.
    SourceSquare atOrigin = SourceSquareFor(v.S, v.Z, {0, 0});
    EXPECT_EQ(atOrigin.side, v.n);
    EXPECT_EQ(atOrigin.left, v.m);
    EXPECT_EQ(atOrigin.top, v.m);
    EXPECT_EQ(SourceSquareFor(v.S, v.Z, v.start), v.sourceAtStart);
}

TEST_P(WorkedValuesTest, SamplePoint)
{
    const WorkedValues& v = GetParam();
    EXPECT_EQ(SamplePoint(v.S), v.sample);
}

TEST_P(WorkedValuesTest, RoundEdgeBoxIsOnePixelInside)
{
    const WorkedValues& v = GetParam();
    EXPECT_EQ(RoundEdgeBox(v.S), v.roundEdge);
}

// Compared index by index, so the order left, top, right, bottom is part of what is tested. The
// far ends are S, one past the last pixel.
TEST_P(WorkedValuesTest, SquareEdgeSegmentsInOrder)
{
    const WorkedValues& v = GetParam();
    LensSegment segments[kSquareEdgeSegments] = {};
    SquareEdgeSegments(v.S, segments);
    for (int i = 0; i < kSquareEdgeSegments; ++i)
        EXPECT_EQ(segments[i], v.squareEdge[i]) << "segment " << i;
}

TEST_P(WorkedValuesTest, GridPositions)
{
    const WorkedValues& v = GetParam();
    int32_t count = GridLineCount(v.S, v.Z);
    // Fatal on a mismatch, because count - 1 serves as an index below and a count of 0 would ask
    // for line -1.
    ASSERT_EQ(count, v.gridCount);
    EXPECT_EQ(GridVerticalSegment(v.S, v.Z, 0).from.x, v.gridFirst);
    EXPECT_EQ(GridVerticalSegment(v.S, v.Z, count - 1).from.x, v.gridLast);
    for (int32_t index = 0; index < count; ++index) {
        int32_t i = index * v.Z;
        EXPECT_EQ(GridVerticalSegment(v.S, v.Z, index), (LensSegment{{i, 0}, {i, v.S}}));
        EXPECT_EQ(GridHorizontalSegment(v.S, v.Z, index), (LensSegment{{0, i}, {v.S, i}}));
    }
}

// The horizontal line is expected first and the vertical one second.
TEST_P(WorkedValuesTest, CrosshairPositionAndSegments)
{
    const WorkedValues& v = GetParam();
    EXPECT_EQ(CrosshairPosition(v.S, v.Z), v.k);
    LensSegment segments[kCrosshairSegments] = {};
    CrosshairSegments(v.S, v.Z, segments);
    EXPECT_EQ(segments[0], (LensSegment{{0, v.k}, {v.S, v.k}}));
    EXPECT_EQ(segments[1], (LensSegment{{v.k, 0}, {v.k, v.S}}));
}

TEST_P(WorkedValuesTest, ColorTextBoxIsTheTopHalf)
{
    const WorkedValues& v = GetParam();
    EXPECT_EQ(ColorTextBox(v.S), v.textBox);
}

TEST_P(WorkedValuesTest, ZoomSteps)
{
    const WorkedValues& v = GetParam();
    EXPECT_EQ(ZoomedIn(v.Z, v.S), v.zoomIn);
    EXPECT_EQ(ZoomedOut(v.Z), v.zoomOut);
}

INSTANTIATE_TEST_SUITE_P(Screen1024x768, WorkedValuesTest, ::testing::ValuesIn(kWorkedValues),
                         [](const ::testing::TestParamInfo<WorkedValues>& info) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Z at the ends of its range 1..S.
struct ZoomExtreme {
    int32_t S;
    int32_t Z;
    int32_t n;
    int32_t m;
    int32_t gridCount;
    int32_t k;
};

TEST(ZoomExtremes, SourceGridAndCrosshair)
{
    const ZoomExtreme cases[] = {
        {160, 1, 160, 0, 0, 80},  // pixel for pixel, no grid, crossing on the sample point
        {101, 1, 101, 0, 0, 50},
        {160, 160, 1, 79, 1, 160},  // k = S: the crosshair lies just outside the frame
        {17, 17, 1, 8, 1, 16},      // k = S - 1: on the last column and row
    };
    for (const ZoomExtreme& c : cases) {
        SCOPED_TRACE(::testing::Message() << "S " << c.S << " Z " << c.Z);
        SourceSquare source = SourceSquareFor(c.S, c.Z, {0, 0});
        EXPECT_EQ(source.side, c.n);
        EXPECT_EQ(source.left, c.m);
        EXPECT_EQ(GridLineCount(c.S, c.Z), c.gridCount);
        EXPECT_EQ(CrosshairPosition(c.S, c.Z), c.k);
    }
}

// Z / 2 is 0 at zoom 1, so the crossing falls on S / 2; at zoom 2 it is already 1, which moves the
// crossing one pixel on.
TEST(ZoomExtremes, CrosshairOnSamplePointOnlyAtZoomOne)
{
    EXPECT_EQ(CrosshairPosition(160, 1), SamplePoint(160).x);
    EXPECT_EQ(CrosshairPosition(160, 2), SamplePoint(160).x + 1);
}

TEST(GridRule, CountsAPartialCellAsWhole)
{
    struct Case {
        int32_t S, Z, count;
    };
    const Case cases[] = {
        {160, 7, 23}, {160, 2, 80}, {17, 2, 9}, {16, 16, 1}, {600, 599, 2}, {600, 600, 1},
        {160, 0, 0},  {160, 1, 0},
    };
    for (const Case& c : cases) {
        int32_t count = GridLineCount(c.S, c.Z);
        EXPECT_EQ(count, c.count) << "S " << c.S << " Z " << c.Z;
        if (count > 0) {
            EXPECT_LT(GridVerticalSegment(c.S, c.Z, count - 1).from.x, c.S);
            EXPECT_GE(count * c.Z, c.S);
        }
    }
}

// Each step changes the zoom by one and stops at the ends: 160 stays 160 when S is 160, and 1
// stays 1 on the way out.
TEST(ZoomStepRules, StayWithinOneToS)
{
    struct Case {
        int32_t Z, S, in, out;
    };
    const Case cases[] = {
        {160, 160, 160, 159}, {1, 160, 2, 1}, {159, 160, 160, 158}, {17, 17, 17, 16},
        {1, 16, 2, 1},        {600, 600, 600, 599},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomedIn(c.Z, c.S), c.in) << "Z " << c.Z << " S " << c.S;
        EXPECT_EQ(ZoomedOut(c.Z), c.out) << "Z " << c.Z;
    }
}

TEST(LensRegionRule, AnyNonzeroRoundGivesTheCircle)
{
    // The -1 shows that the flag is compared with zero, not tested for being positive.
    for (int32_t round : {1, 2, -1}) {
        LensBox box = {-1, -1, -1, -1};
        ASSERT_TRUE(LensRegionBox(160, round, &box)) << "round " << round;
        EXPECT_EQ(box, (LensBox{0, 0, 160, 160}));
    }
    // For round 0 the call reports false and must leave the caller's box as it was, which the -1
    // values make visible.
    LensBox untouched = {-1, -1, -1, -1};
    EXPECT_FALSE(LensRegionBox(160, 0, &untouched));
    EXPECT_EQ(untouched, (LensBox{-1, -1, -1, -1}));
}

TEST(StartPositionRule, DropsEachFractionOnItsOwn)
{
    // 1023 / 2 - 101 / 2 = 511 - 50 = 461 across, and 383 - 50 = 333 down.
    EXPECT_EQ(StartPosition(101, 1023, 767), (LensPoint{461, 333}));
    EXPECT_EQ(StartPosition(160, 1023, 767), (LensPoint{431, 303}));
    // A screen less high than the lens: it overhangs top and bottom alike.
    EXPECT_EQ(StartPosition(600, 1024, 500), (LensPoint{212, -50}));
}

// The square may start at negative coordinates or run past the screen, and its side stays 20: a
// lens at -76 plus the margin of 70 gives -6.
TEST(SourceSquareRule, IsNotClippedToTheScreen)
{
    struct Case {
        LensPoint lens;
        SourceSquare source;
    };
    const Case cases[] = {
        {{-76, -76}, {-6, -6, 20}},      // columns -6 .. 13
        {{948, 692}, {1018, 762, 20}},   // columns 1018 .. 1037
        {{-160, 768}, {-90, 838, 20}},   // wholly off the screen
    };
    for (const Case& c : cases) {
        SourceSquare source = SourceSquareFor(160, 8, c.lens);
        EXPECT_EQ(source, c.source);
    }
    // The last column read is left + side - 1: -6 + 19 = 13, and 1018 + 19 = 1037 at the other
    // end.
    SourceSquare left = SourceSquareFor(160, 8, {-76, 0});
    EXPECT_EQ(left.left + left.side - 1, 13);
    SourceSquare right = SourceSquareFor(160, 8, {948, 0});
    EXPECT_EQ(right.left + right.side - 1, 1037);
}

TEST(SourceSquareRule, MarginOfAnOddRemainder)
{
    // S 100, Z 3: n = 33, m = 67 / 2 = 33.
    EXPECT_EQ(SourceSquareFor(100, 3, {10, 20}), (SourceSquare{43, 53, 33}));
}

struct NudgeCase {
    const char* what;
    int32_t S, Z;
    LensPoint lens;
    LensDirection direction;
    LensPoint expected;
};

// A nudge moves the lens one pixel, then holds both axes between b = Z / 2 - S / 2 and the screen
// size plus b. For S 160 and Z 8, b is -76, so x runs to 948 and y to 692. The axis that did not
// move is clamped too: up from (1024, 300) gives (948, 299).
TEST(NudgeRule, ClampsTheLensOnBothAxes)
{
    const NudgeCase cases[] = {
        {"a plain step", 160, 8, {432, 304}, LensLeft, {431, 304}},
        {"at the left bound", 160, 8, {-76, 0}, LensLeft, {-76, 0}},
        {"at the lower right bound", 160, 8, {948, 692}, LensDown, {948, 692}},
        {"right, at the right bound", 160, 8, {948, 692}, LensRight, {948, 692}},
        {"from a drag beyond both lower bounds", 160, 8, {-160, -160}, LensUp, {-76, -76}},
        {"from a drag beyond the right bound", 160, 8, {1024, 300}, LensUp, {948, 299}},
        {"beyond both upper bounds", 160, 8, {1024, 768}, LensLeft, {948, 692}},
        {"up to the top bound", 160, 8, {0, -75}, LensUp, {0, -76}},
        {"right to the right bound", 160, 8, {947, 0}, LensRight, {948, 0}},
        {"S 101 at its left bound", 101, 5, {-48, 0}, LensLeft, {-48, 0}},
        {"S 101 at its right bound", 101, 5, {976, 0}, LensRight, {976, 0}},
        {"S 101 at its bottom bound", 101, 5, {0, 720}, LensDown, {0, 720}},
        {"S 101 onto its bottom bound", 101, 5, {0, 719}, LensDown, {0, 720}},
        // b = 3 - 80 = -77, not (7 - 160) / 2 = -76.
        {"S 160 Z 7 past -76", 160, 7, {-76, 0}, LensLeft, {-77, 0}},
        {"S 160 Z 7 at -77", 160, 7, {-77, -77}, LensUp, {-77, -77}},
        {"S 160 Z 7 right bound 947", 160, 7, {947, 691}, LensRight, {947, 691}},
        {"S 160 Z 7 bottom bound 691", 160, 7, {0, 691}, LensDown, {0, 691}},
        {"Z = S: bound 0", 160, 160, {0, 0}, LensUp, {0, 0}},
    };
    for (const NudgeCase& c : cases) {
        EXPECT_EQ(NudgedPosition(c.lens, c.direction, c.S, c.Z, kW, kH), c.expected) << c.what;
    }
}

struct DragCase {
    const char* what;
    int32_t S, Z;
    LensPoint pointer;
    LensPoint expected;
};

// The pointer is held between b = Z / 2 - S / 2 and the screen size plus k, and then k is
// subtracted on each axis. For S 160 and Z 8 these are -76 and, across, 1024 + 84 = 1108. A
// pointer at (2000, -300) becomes (1108, -76), which puts the lens at (1024, -160), further out
// than a nudge would leave it.
TEST(DragRule, ClampsThePointerNotTheLens)
{
    const DragCase cases[] = {
        {"pointer on the screen", 160, 8, {500, 400}, {416, 316}},
        {"pointer at the origin", 160, 8, {0, 0}, {-84, -84}},
        {"pointer at the last pixel", 160, 8, {1023, 767}, {939, 683}},
        {"pointer on another monitor", 160, 8, {2000, -300}, {1024, -160}},
        {"pointer at the lower bounds", 160, 8, {-76, -76}, {-160, -160}},
        {"pointer at the upper bounds", 160, 8, {1108, 852}, {1024, 768}},
        {"pointer past the upper bounds", 160, 8, {1109, 853}, {1024, 768}},
        {"S 101 pointer on the screen", 101, 5, {500, 400}, {448, 348}},
        {"S 101 pointer far off", 101, 5, {-500, 2000}, {-100, 768}},
        {"S 101 pointer at the upper bounds", 101, 5, {1076, 820}, {1024, 768}},
        {"S 101 pointer past the lower bounds", 101, 5, {-49, -49}, {-100, -100}},
        // b = -77 and k = 83: the lens reaches -160, not -159.
        {"S 160 Z 7 far left and up", 160, 7, {-1000, -1000}, {-160, -160}},
        {"S 160 Z 7 far right and down", 160, 7, {5000, 5000}, {1024, 768}},
    };
    for (const DragCase& c : cases) {
        EXPECT_EQ(DraggedPosition(c.pointer, c.S, c.Z, kW, kH), c.expected) << c.what;
    }
}

// The pointer (300, 200) is within the limits at each of these zooms, so no clamping hides the
// plain rule: lens plus k gives the pointer back.
TEST(DragRule, PutsTheCrossingUnderThePointer)
{
    for (int32_t Z : {1, 2, 5, 8, 159, 160}) {
        LensPoint pointer = {300, 200};
        LensPoint lens = DraggedPosition(pointer, 160, Z, kW, kH);
        int32_t k = CrosshairPosition(160, Z);
        EXPECT_EQ((LensPoint{lens.x + k, lens.y + k}), pointer) << "Z " << Z;
    }
}

TEST(Halving, EachOperandOnItsOwn)
{
    // S/2 + Z/2 = 50 + 2, not (101 + 5) / 2 = 53.
    EXPECT_EQ(CrosshairPosition(101, 5), 52);
    // The pointer is inside its limits here, so the result is just -k; halving the sum instead
    // would give -53.
    EXPECT_EQ(DraggedPosition({0, 0}, 101, 5, kW, kH), (LensPoint{-52, -52}));
    // Z/2 - S/2 = 3 - 80 = -77, not (7 - 160) / 2 = -76.
    EXPECT_EQ(NudgedPosition({-100, -100}, LensRight, 160, 7, kW, kH), (LensPoint{-77, -77}));
    // The pointer is first raised from -100 to -77, and then k = 80 + 3 = 83 is taken off, which
    // makes -160.
    EXPECT_EQ(DraggedPosition({-100, -100}, 160, 7, kW, kH), (LensPoint{-160, -160}));
    // W/2 - S/2 and H/2 - S/2 on odd numbers.
    EXPECT_EQ(StartPosition(101, 1023, 767), (LensPoint{461, 333}));
}

}  // namespace
