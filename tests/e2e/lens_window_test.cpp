// Kestrum end-to-end tests - the lens window: where it starts, its shape,
// style and class, the frames it shows over the backdrop, its still
// snapshot, and how it ends.
#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

namespace {

// Overlays off: every frame pixel is a magnified snapshot pixel.
constexpr LensSettingsRecord kBareLens = {160, 8, 0, 1, 0, 0, 0};

class LensWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop)); }
    void TearDown() override { EndStartedProcesses(); }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
};

// ---------------------------------------------------------------- place and shape

struct PlaceCase {
    const char* name;
    const char* iniText;  // null: no settings file
    RECT window;
    bool round;
};

void PrintTo(const PlaceCase& place, std::ostream* out)
{
    *out << place.name;
}

class LensPlaceTest : public LensWindowTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(LensPlaceTest, StartsCentredWithTheRegionOfItsRoundSetting)
{
    const PlaceCase& place = GetParam();
    ASSERT_TRUE(StartKestrum(place.iniText, &lens));

    RECT rect = WindowRect(lens.window);
    EXPECT_EQ(place.window.left, rect.left);
    EXPECT_EQ(place.window.top, rect.top);
    EXPECT_EQ(place.window.right, rect.right);
    EXPECT_EQ(place.window.bottom, rect.bottom);

    int S = place.window.right - place.window.left;
    RECT box = {};
    ASSERT_EQ(place.round, WindowRegionBox(lens.window, &box));
    // Corners outside the circle show the backdrop behind them; a square
    // window shows its own frame there.
    COLORREF corner = ScreenColorAt(rect.left, rect.top);
    COLORREF farCorner = ScreenColorAt(rect.right - 1, rect.bottom - 1);
    if (place.round) {
        // The platform's region from (0, 0, S, S) leaves out the last
        // column and row, so its box is what a region from (0, 0, S, S)
        // gets, not (0, 0, S, S) itself.
        EXPECT_TRUE(WindowRegionIsEllipse(lens.window, {0, 0, S, S}))
            << "region box " << box.left << "," << box.top << "," << box.right << ","
            << box.bottom;
        EXPECT_FALSE(InWindowRegion(lens.window, 0, 0));
        EXPECT_FALSE(InWindowRegion(lens.window, S - 1, S - 1));
        EXPECT_TRUE(InWindowRegion(lens.window, S / 2, S / 2));
        EXPECT_TRUE(InWindowRegion(lens.window, 0, S / 2));
        EXPECT_EQ(BackdropColor(rect.left, rect.top), corner);
        EXPECT_EQ(BackdropColor(rect.right - 1, rect.bottom - 1), farCorner);
    } else {
        EXPECT_NE(BackdropColor(rect.left, rect.top), corner);
        EXPECT_NE(BackdropColor(rect.right - 1, rect.bottom - 1), farCorner);
    }
}

const PlaceCase kPlaceCases[] = {
    {"BuiltIn", nullptr, {432, 304, 592, 464}, true},
    {"Size101", "[Setting]\r\nSize=101\r\n", {462, 334, 563, 435}, true},
    {"Round2", "[Setting]\r\nRound=2\r\n", {432, 304, 592, 464}, true},
    {"RoundMinus1", "[Setting]\r\nRound=-1\r\n", {432, 304, 592, 464}, true},
    {"Round0", "[Setting]\r\nRound=0\r\n", {432, 304, 592, 464}, false},
};

INSTANTIATE_TEST_SUITE_P(Settings, LensPlaceTest, ::testing::ValuesIn(kPlaceCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- first frame

TEST_F(LensWindowTest, FirstFrameMagnifiesTheBackdropUnderTheLens)
{
    ASSERT_TRUE(StartKestrum(nullptr, &lens));
    FrameComparison frame =
        WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()), kBuiltInSettings);
    EXPECT_GT(frame.blocks, 300);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
}

// ---------------------------------------------------------------- ending

TEST_F(LensWindowTest, CloseRequestEndsTheProcessWithExitCodeZero)
{
    ASSERT_TRUE(StartKestrum(nullptr, &lens));
    ASSERT_TRUE(PostMessageA(lens.window, WM_CLOSE, 0, 0));
    DWORD exitCode = 1;
    ASSERT_TRUE(WaitForExit(lens, &exitCode));
    EXPECT_EQ(0u, exitCode);
    EXPECT_FALSE(IsWindow(lens.window));
}

}  // namespace
