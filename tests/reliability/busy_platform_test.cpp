// Kestrum reliability tests - a busy platform: zoom keys and double clicks
// that arrive while the About box is open do not reach the lens, and the
// lens takes input again once the box has closed.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

// Overlays off: every frame pixel is a magnified snapshot pixel.
constexpr LensSettingsRecord kBareLens = {160, 8, 0, 1, 0, 0, 0};

// A point of the lens at its start place, below the box that opens at the
// lens's top-left.
constexpr POINT kUncoveredLensPoint = {512, 440};

class BusyPlatform : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop)); }
    void TearDown() override { EndTestSession(); }

    // Repaints the lens where it is, so that the repaint captures the screen
    // anew, then moves it off its old place and judges the frame there.
    FrameComparison FrameAwayFromTheBox(const LensSettingsRecord& settings, LensPoint to)
    {
        if (!RepaintAndWait(lens.window))
            return {};
        MoveWindowTo(lens.window, to.x, to.y);
        return WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()), settings);
    }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
};

// Zoom 10 by the keys, 8 in the file: a key let through gives 11 or more, a
// double click let through gives 8.
TEST_F(BusyPlatform, InputWhileTheAboutBoxIsOpenDoesNotReachTheLens)
{
    ASSERT_TRUE(StartLensWithKeyboard(kBareLens, &lens));
    HoldKey('Z', 2, CtrlModifier);
    LensSettingsRecord zoomed = WithZoom(kBareLens, 10);
    ASSERT_EQ(0, WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()), zoomed)
                     .badBlocks);

    HWND box;
    ASSERT_TRUE(OpenAboutBox(lens.window, &box));
    RECT boxRect = WindowRect(box);
    ASSERT_FALSE(PtInRect(&boxRect, kUncoveredLensPoint));
    for (int burst = 0; burst < 5; ++burst) {
        HoldKey('Z', 3, CtrlModifier);
        ASSERT_TRUE(DoubleClickAt(kUncoveredLensPoint.x, kUncoveredLensPoint.y));
        HoldKey('Z', 1, ShiftModifier);
        ASSERT_TRUE(DoubleClickAt(kUncoveredLensPoint.x + 20, kUncoveredLensPoint.y - 20));
    }
    EXPECT_TRUE(IsWindowVisible(box));
    ASSERT_TRUE(BringToForeground(box));
    TapKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntilClosed(box));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(lens.window) != FALSE; }));
    EXPECT_TRUE(IsRunning(lens));

    FrameComparison frame = FrameAwayFromTheBox(zoomed, {100, 100});
    EXPECT_GT(frame.blocks, 150);  // of the 16 x 16 in the square
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;

    // Still the lens's own: the next key zooms it.
    ASSERT_TRUE(BringToForeground(lens.window));
    TapKey('Z', CtrlModifier);
    FrameComparison next = WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()),
                                            WithZoom(kBareLens, 11));
    EXPECT_EQ(0, next.badBlocks) << next.firstBad;
}

}  // namespace
