// Kestrum tests - the lens's frame against the straightforward composition,
// pixel for pixel, over a table of sizes, zooms, overlays and lens places.
// The two may differ only where the rules leave a choice: the stretch's
// wider blocks and the round edge's pixels. The lens takes both from the
// platform itself (the stretch measured from StretchBlt, the edge from Arc),
// so they must agree everywhere, whichever way the platform decides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lens/frame.h"
#include "tests/frame_model/reference_frame.h"
#include "render_pictures.h"

namespace {

const int kScreenWidth = 1024;
const int kScreenHeight = 768;

struct Overlays {
    const char* name;
    int edge;
    int round;
    int grip;
    int cross;
    int color;
};

const Overlays kOverlays[] = {
    {"All", 1, 1, 1, 1, 1},       {"SquareAll", 1, 0, 1, 1, 1}, {"Defaults", 0, 1, 1, 1, 1},
    {"RoundEdgeOnly", 1, 1, 0, 0, 0}, {"SquareEdgeGrid", 1, 0, 1, 0, 0}, {"None", 0, 0, 0, 0, 0},
};

struct Lens {
    const char* name;
    int x;  // left, or the start position when `centred`
    int y;
    bool centred;
};

const Lens kLenses[] = {
    {"Centred", 0, 0, true},         {"OverTopLeft", -70, -55, false},
    {"OverBottomRight", 960, 700, false}, {"WhollyOff", -650, 200, false},
};

struct SizeZoom {
    int S;
    int Z;
};

const SizeZoom kSizes[] = {
    {16, 1}, {16, 3}, {16, 16}, {17, 17}, {101, 5}, {101, 7}, {160, 7},
    {160, 8}, {160, 60}, {160, 160}, {600, 2}, {600, 7}, {600, 60},
};

struct Case {
    SizeZoom size;
    Overlays overlays;
    Lens lens;
};

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const SizeZoom& size : kSizes)
        for (const Overlays& overlays : kOverlays)
            for (const Lens& lens : kLenses)
                cases.push_back({size, overlays, lens});
    return cases;
}

struct AgainstReference : ::testing::TestWithParam<Case> {
    static Surface snapshot;
    static void SetUpTestSuite()
    {
        snapshot = MakeDibSurface(kScreenWidth, kScreenHeight);
        FillWithPattern(snapshot, 0);
    }
    static void TearDownTestSuite() { FreeSurface(snapshot); }
};

Surface AgainstReference::snapshot;

TEST_P(AgainstReference, GivesTheSamePixelsAndPickedColour)
{
    const Case& c = GetParam();
    int S = c.size.S;
    LensSettingsRecord settings = {S, c.size.Z, c.overlays.edge, c.overlays.round,
                                   c.overlays.grip, c.overlays.cross, c.overlays.color};
    LensPoint lens = c.lens.centred ? StartPosition(S, kScreenWidth, kScreenHeight)
                                    : LensPoint{c.lens.x, c.lens.y};

    Surface fast = MakeDibSurface(S, S);
    COLORREF fastPicked =
        ComposeFrame(fast.dc, fast.bits, {snapshot.bits, kScreenWidth, kScreenHeight}, lens,
                     settings);
    Surface reference = MakeDibSurface(S, S);
    ReferencePens pens = {CreatePen(PS_SOLID, 1, RGB(192, 192, 192)),
                          CreatePen(PS_SOLID, 1, RGB(255, 0, 0))};
    COLORREF referencePicked = ComposeReferenceFrame(
        reference.dc, {snapshot.dc, kScreenWidth, kScreenHeight}, lens, settings, pens);
    GdiFlush();

    int mismatches = 0;
    std::string report;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            COLORREF got = SurfaceColor(fast, x, y);
            COLORREF want = SurfaceColor(reference, x, y);
            if (got != want && ++mismatches <= 5)
                report += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                          ColorName(got) + " not " + ColorName(want) + ";";
        }
    EXPECT_EQ(0, mismatches) << report;
    EXPECT_EQ(referencePicked, fastPicked)
        << ColorName(fastPicked) << " not " << ColorName(referencePicked);

    DeleteObject(pens.grey);
    DeleteObject(pens.red);
    FreeSurface(reference);
    FreeSurface(fast);
}

INSTANTIATE_TEST_SUITE_P(Frames, AgainstReference, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             const Case& c = info.param;
                             return "S" + std::to_string(c.size.S) + "Z" +
                                    std::to_string(c.size.Z) + "_" + c.overlays.name + "_" +
                                    c.lens.name;
                         });

}  // namespace
