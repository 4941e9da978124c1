// Kestrum command tests - the mouse, end to end: the drag with its capture
// and topmost state, and the double click back to the file's zoom.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

// A square lens: client (10, 10) lies outside a round lens's region, and a
// press there would reach the backdrop instead.
const LensSettingsRecord kSquareLens = {160, 8, 0, 0, 1, 1, 1};

const LensPoint kStartPosition = {432, 304};  // defaults on 1024 x 768

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop)); }
    void TearDown() override { EndTestSession(); }

    // The pointer at `point`, where the platform's hit test gives the lens,
    // so that a press there goes to it.
    void PointAt(POINT point)
    {
        ASSERT_TRUE(MovePointerTo(point.x, point.y));
        ASSERT_TRUE(WaitForHitTest(lens.window, point));
    }

    // Presses the left button at `point` and waits until the drag is on.
    void PressToDrag(POINT point)
    {
        PointAt(point);
        ASSERT_FALSE(HasFatalFailure());
        PressButtonAt(point, LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return IsTopmost(lens.window); })) << "no drag began";
        EXPECT_TRUE(WaitUntil([&] { return CaptureOf(lens.window) == lens.window; }))
            << "the lens does not hold the capture in its drag";
    }

    // Releases the left button and waits until the drag is over.
    void ReleaseToEndDrag()
    {
        ReleaseButton(LeftButton);
        EXPECT_TRUE(WaitUntil([&] { return !IsTopmost(lens.window); }));
        EXPECT_TRUE(WaitUntil([&] { return CaptureOf(lens.window) == nullptr; }))
            << "the lens's thread still holds the capture after the drag";
    }

    // Moves the pointer without a button down and checks that the lens stays.
    void ExpectMoveWithoutDragChangesNothing(POINT to)
    {
        LensPoint before = WindowPosition(lens.window);
        ASSERT_TRUE(MovePointerTo(to.x, to.y));
        ASSERT_TRUE(WaitForInputHandled());
        EXPECT_EQ(before.x, WindowPosition(lens.window).x);
        EXPECT_EQ(before.y, WindowPosition(lens.window).y);
    }

    // The lens at zoom 9, so that a reset to any other zoom shows; then its
    // settings file rewritten while it runs (null text: deleted).
    void StartAtZoomNineAndRewriteTheFile(const char* iniText)
    {
        std::string directory;
        ASSERT_TRUE(StartLensWithKeyboard(kBuiltInSettings, &lens, &directory));
        TapKey('Z', CtrlModifier);
        ASSERT_EQ(0, WaitForLensFrame(lens.window, startUp, WithZoom(kBuiltInSettings, 9)).badBlocks);
        ASSERT_TRUE(RewriteSettingsFile(directory, iniText));
    }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
    ScreenPicture startUp = BackdropPicture(BackdropOptions());
    const POINT crossing = {516, 388};  // (84, 84) at zoom 9: no drag moves the lens from there
};

// ---------------------------------------------------------------- drag

// The press does not move the lens; the first move puts the crosshair
// crossing (84, 84) under the pointer, whatever point was pressed.
TEST_F(MouseTest, FirstMovePutsTheCrosshairUnderThePointer)
{
    ASSERT_TRUE(StartLensWithKeyboard(kSquareLens, &lens));
    PressToDrag({442, 314});  // client (10, 10)
    EXPECT_EQ(kStartPosition.x, WindowPosition(lens.window).x);
    EXPECT_EQ(kStartPosition.y, WindowPosition(lens.window).y);

    std::string failure;
    EXPECT_TRUE(DragPointerTo(lens.window, {443, 314}, {359, 230}, kStartPosition, &failure))
        << failure;  // client (11, 10)
    EXPECT_TRUE(IsTopmost(lens.window));
    EXPECT_EQ(lens.window, CaptureOf(lens.window));
    ReleaseToEndDrag();
    ASSERT_TRUE(WaitForInputHandled());
    EXPECT_EQ(359, WindowPosition(lens.window).x);
    EXPECT_EQ(230, WindowPosition(lens.window).y);

    // The snapshot of the start-up, magnified at the new place.
    FrameComparison frame =
        WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()), kSquareLens);
    EXPECT_GT(frame.blocks, 300);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    ExpectMoveWithoutDragChangesNothing({450, 320});
}

// Client (-1, -1), to the left of and above the lens, is screen (431, 303).
TEST_F(MouseTest, MoveLeftOfAndAboveTheLensCountsAsNegative)
{
    ASSERT_TRUE(StartLensWithKeyboard(kBuiltInSettings, &lens));
    PressToDrag({516, 388});  // the crossing: a move there leaves the lens in place
    std::string failure;
    EXPECT_TRUE(DragPointerTo(lens.window, {431, 303}, {347, 219}, kStartPosition, &failure))
        << failure;
    ReleaseToEndDrag();
}

struct DragStep {
    POINT pointer;
    LensPoint lens;
};

// The pointer cannot leave the one screen here, so the drag rule's pointer
// bounds (-76 and 1108 across, -76 and 852 down) are never reached: at the
// corners the lens follows the pointer unclamped. At (0, 0) it lies beyond
// the nudge bounds, and an arrow brings it inside on both axes.
TEST_F(MouseTest, DragToTheScreensCornersThenAnArrowBringsTheLensInside)
{
    ASSERT_TRUE(StartLensWithKeyboard(kBuiltInSettings, &lens));
    const DragStep steps[] = {
        {{1023, 0}, {939, -84}},
        {{1023, 767}, {939, 683}},
        {{0, 767}, {-84, 683}},
        {{0, 0}, {-84, -84}},
    };
    PressToDrag({516, 388});
    LensPoint before = kStartPosition;
    for (const DragStep& step : steps) {
        std::string failure;
        EXPECT_TRUE(DragPointerTo(lens.window, step.pointer, step.lens, before, &failure))
            << "pointer at " << step.pointer.x << "," << step.pointer.y << ": " << failure;
        before = step.lens;
    }
    ReleaseToEndDrag();

    TapKey(VK_UP);
    ASSERT_TRUE(WaitForInputHandled());
    EXPECT_EQ(-76, WindowPosition(lens.window).x);
    EXPECT_EQ(-76, WindowPosition(lens.window).y);
}

// A release with no drag on still ends the topmost state (here set by the
// test) and starts nothing.
TEST_F(MouseTest, ReleaseWithoutADragMakesTheLensNotTopmost)
{
    ASSERT_TRUE(StartLensWithKeyboard(kBuiltInSettings, &lens));
    SetWindowPos(lens.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return IsTopmost(lens.window); }));
    ASSERT_TRUE(MovePointerTo(516, 388));
    ReleaseButton(LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return !IsTopmost(lens.window); }));
    EXPECT_EQ(nullptr, CaptureOf(lens.window));
    ExpectMoveWithoutDragChangesNothing({540, 400});
}

// ---------------------------------------------------------------- double click

// The second press of a double click resets the zoom and starts no drag:
// with the button still down the lens is not topmost, has no capture, and
// does not follow the pointer.
TEST_F(MouseTest, SecondPressOfADoubleClickStartsNoDrag)
{
    StartAtZoomNineAndRewriteTheFile(SettingsText(WithZoom(kBuiltInSettings, 4)).c_str());
    PointAt(crossing);
    ASSERT_FALSE(HasFatalFailure());
    PressButton(LeftButton);
    ReleaseButton(LeftButton);
    PressButton(LeftButton);
    FrameComparison frame = WaitForLensFrame(lens.window, startUp, WithZoom(kBuiltInSettings, 4));
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    ASSERT_TRUE(WaitForInputHandled());
    EXPECT_FALSE(IsTopmost(lens.window));
    EXPECT_NE(lens.window, CaptureOf(lens.window));
    ExpectMoveWithoutDragChangesNothing({crossing.x + 14, crossing.y + 12});

    ReleaseButton(LeftButton);
    ASSERT_TRUE(WaitForInputHandled());
    EXPECT_FALSE(IsTopmost(lens.window));
    ExpectMoveWithoutDragChangesNothing({crossing.x - 10, crossing.y + 6});
}

struct ResetCase {
    const char* name;
    std::string iniText;  // the file at the double click
    bool deleted;         // no file at all
    int32_t zoom;         // after it
};

void PrintTo(const ResetCase& resetCase, std::ostream* out)
{
    *out << resetCase.name;
}

class ResetZoomTest : public MouseTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetZoomTest, DoubleClickTakesTheZoomFromTheFile)
{
    const ResetCase& resetCase = GetParam();
    StartAtZoomNineAndRewriteTheFile(resetCase.deleted ? nullptr : resetCase.iniText.c_str());
    PointAt(crossing);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(DoubleClickAt(crossing.x, crossing.y));
    FrameComparison frame =
        WaitForLensFrame(lens.window, startUp, WithZoom(kBuiltInSettings, resetCase.zoom));
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    ASSERT_TRUE(WaitForInputHandled());
    EXPECT_EQ(kStartPosition.x, WindowPosition(lens.window).x);
    EXPECT_EQ(kStartPosition.y, WindowPosition(lens.window).y);
    EXPECT_FALSE(IsTopmost(lens.window));
    EXPECT_EQ(nullptr, CaptureOf(lens.window));
}

const ResetCase kResetCases[] = {
    {"ZoomEditedTo4", SettingsText(WithZoom(kBuiltInSettings, 4)), false, 4},
    {"NoZoomKey", "[Setting]\r\nSize=160\r\nEdge=0\r\n", false, 16},
    {"FileDeleted", "", true, 16},
    {"ZoomAboveSize", SettingsText(WithZoom(kBuiltInSettings, 999)), false, 160},
    {"ZoomZero", SettingsText(WithZoom(kBuiltInSettings, 0)), false, 2},
};

INSTANTIATE_TEST_SUITE_P(Mouse, ResetZoomTest, ::testing::ValuesIn(kResetCases),
                         [](const ::testing::TestParamInfo<ResetCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
