// Kestrum end-to-end tests - the lens on a second monitor beside the 1024 x
// 768 primary one: the drag's clamp of a pointer there, the fixed grey of a
// lens wholly off the primary screen, the arrow that brings it back, and
// the menu and the About box opened there. The test run sets up each layout
// of kLayouts on a display of its own (tools/test-displays.sh).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "resources/resource.h"
#include "tests/support/test_support.h"

namespace {

// One move of a drag: the pointer, and where the lens must go for it.
struct DragMove {
    POINT pointer;
    LensPoint lens;
};

// A second monitor and the numbers worked out by hand for it, for the
// built-in lens (S 160, Z 8) on the 1024 x 768 primary: b = 8/2 - 160/2 =
// -76 and k = 80 + 4 = 84. The drag clamps the pointer to x -76 ... 1024 +
// 84 = 1108 and y -76 ... 768 + 84 = 852 and puts the lens at pointer - 84;
// the nudge holds the lens's left to -76 ... 1024 - 76 = 948 and its top to
// -76 ... 768 - 76 = 692.
struct Layout {
    const char* name;
    RECT second;            // the second monitor, in screen coordinates
    DragMove drag[4];       // pointers on it; the last leaves the lens wholly there
    WORD arrow;             // a key pressed there
    LensPoint nudged;       // where it brings the lens
    POINT menuAt;           // on the lens there: frame point plus its place
    bool aboutBoxFits;      // a box at the lens's top-left lies on that monitor
};

const Layout kLayouts[] = {
    {"right",
     {1024, 0, 2048, 768},
     {// x 1100 is within 1108: unclamped.
      {{1100, 400}, {1016, 316}},
      {{1200, 10}, {1024, -74}},
      // Its bottom-right pixel: y 767 is within 852.
      {{2047, 767}, {1024, 683}},
      {{1500, 300}, {1024, 216}}},
     // Down: top 217; left 1024 above 948 is clamped too.
     VK_DOWN,
     {948, 217},
     // Frame (40, 100).
     {1064, 316},
     true},
    {"raised",
     {1024, -300, 2048, 468},
     {{{1050, 400}, {966, 316}},
      // x 1109 is clamped to 1108; y -75 is not below -76.
      {{1109, -75}, {1024, -159}},
      {{2047, 467}, {1024, 383}},
      // The worked example: the pointer clamped to (1108, -76).
      {{2000, -300}, {1024, -160}}},
     // Up: top -161 becomes -76, left 1024 becomes 948.
     VK_UP,
     {948, -76},
     // Frame (40, 100).
     {1064, -60},
     true},
    {"left",
     {-1024, -300, 0, 468},
     {// The pixel left of and above the primary's origin: unclamped, as the
      // bounds start at -76.
      {{-1, -1}, {-85, -85}},
      {{-77, 300}, {-160, 216}},
      {{-1024, 467}, {-160, 383}},
      {{-500, -200}, {-160, -160}}},
     VK_UP,
     {-76, -76},
     // Frame (20, 80): the menu fits between x -140 and the monitor's edge.
     {-140, -80},
     // The lens's left is at most -85 there: a box wider than 85 pixels (the
     // About box is 212 at 96 DPI) reaches past the monitor's right edge, and
     // the platform moves it back.
     false},
};

// The lens's start place: 512 - 80, 384 - 80.
const LensPoint kStart = {432, 304};

// Frame (82, 130): on no grid line (multiples of 8) or crosshair line (84),
// below the colour text, inside the circle.
const POINT kPlainFramePoint = {82, 130};

BOOL CALLBACK KeepSecondMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM found)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info) && (info.dwFlags & MONITORINFOF_PRIMARY) == 0)
        *reinterpret_cast<RECT*>(found) = info.rcMonitor;
    return TRUE;
}

// The layout whose second monitor this display has, or null.
const Layout* ThisLayout()
{
    RECT second = {};
    EnumDisplayMonitors(nullptr, nullptr, KeepSecondMonitor, reinterpret_cast<LPARAM>(&second));
    for (const Layout& candidate : kLayouts)
        if (EqualRect(&candidate.second, &second))
            return &candidate;
    return nullptr;
}

std::string PlaceOf(HWND hwnd)
{
    RECT rect = WindowRect(hwnd);
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ")";
}

void PrintRect(const char* what, const RECT& rect)
{
    std::printf("%s: (%ld, %ld)-(%ld, %ld)\n", what, rect.left, rect.top, rect.right, rect.bottom);
}

class TwoMonitorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeclareDpiAware();
        ASSERT_EQ(2, GetSystemMetrics(SM_CMONITORS));
        ASSERT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
        ASSERT_EQ(768, GetSystemMetrics(SM_CYSCREEN));
        layout = ThisLayout();
        ASSERT_NE(nullptr, layout) << "no numbers worked out for this second monitor";
        std::printf("second monitor: %s\n", layout->name);
        ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop));
        ASSERT_TRUE(StartKestrum(SettingsText(kBuiltInSettings).c_str(), &lens));
    }
    void TearDown() override { EndTestSession(); }

    // Presses on the crossing of the lens at its start place and waits
    // until the drag is on. Aside and back first: a press goes to the
    // window under the pointer's last move, which must be the lens.
    void PressOnTheCrossing()
    {
        POINT crossing = {kStart.x + 84, kStart.y + 84};
        ASSERT_TRUE(MovePointerTo(crossing.x + 1, crossing.y));
        ASSERT_TRUE(MovePointerTo(crossing.x, crossing.y));
        ASSERT_TRUE(WaitForHitTest(lens.window, crossing));
        PressButton(LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return IsTopmost(lens.window); })) << "no drag began";
    }

    // Moves the pointer while the drag is on and waits until the lens is at
    // `move.lens`, or still at `before` for a move the platform held back.
    void DragTo(const DragMove& move, LensPoint before)
    {
        std::string failure;
        ASSERT_TRUE(DragPointerTo(lens.window, move.pointer, move.lens, before, &failure))
            << "the pointer at (" << move.pointer.x << ", " << move.pointer.y << "): " << failure;
    }

    // Drags the lens wholly onto the second monitor and lets go there.
    void DragAway()
    {
        PressOnTheCrossing();
        ASSERT_FALSE(HasFatalFailure());
        DragTo(layout->drag[3], kStart);
        ReleaseButton(LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !IsTopmost(lens.window); }));
    }

    const Layout* layout = nullptr;
    StartedProcess backdrop = {};
    StartedProcess lens = {};
};

TEST_F(TwoMonitorsTest, DragClampsThePointerOnTheSecondMonitor)
{
    PressOnTheCrossing();
    ASSERT_FALSE(HasFatalFailure());
    LensPoint before = kStart;
    for (const DragMove& move : layout->drag) {
        DragTo(move, before);
        ASSERT_FALSE(HasFatalFailure());
        before = move.lens;
    }
    ReleaseButton(LeftButton);
}

// The snapshot holds the primary screen alone: a lens wholly beyond it
// magnifies nothing of it.
TEST_F(TwoMonitorsTest, LensThereShowsAndCopiesTheFixedGrey)
{
    DragAway();
    ASSERT_FALSE(HasFatalFailure());
    FrameComparison frame =
        WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()), kBuiltInSettings);
    EXPECT_GT(frame.blocks, 300);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    POINT plain = ScreenPointOf(lens.window, kPlainFramePoint.x, kPlainFramePoint.y);
    EXPECT_EQ(RGB(128, 128, 128), ScreenColorAt(plain.x, plain.y));
    ClipboardText clipboard;
    ASSERT_TRUE(BringToForeground(lens.window));
    ASSERT_TRUE(CopyFromLens(&clipboard));
    EXPECT_EQ("128,128,128", clipboard.text);
}

TEST_F(TwoMonitorsTest, ArrowBringsTheLensBackInsideTheNudgeBounds)
{
    DragAway();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(BringToForeground(lens.window));
    TapKey(layout->arrow);
    EXPECT_TRUE(WaitForPosition(lens.window, layout->nudged))
        << "the lens is at " << PlaceOf(lens.window);
}

TEST_F(TwoMonitorsTest, MenuOpensAtThePointerThere)
{
    DragAway();
    ASSERT_FALSE(HasFatalFailure());
    RECT rect;
    ASSERT_TRUE(MenuRectOpenedAt(lens.window, layout->menuAt, &rect));
    PrintRect("menu", rect);
    EXPECT_EQ(layout->menuAt.x, rect.left);
    EXPECT_EQ(layout->menuAt.y, rect.top);
}

// Where the box would reach past its monitor, the platform's dialog manager
// moves it across onto the monitor; only its top is then the lens's.
TEST_F(TwoMonitorsTest, AboutBoxOpensAtTheLensTopLeft)
{
    DragAway();
    ASSERT_FALSE(HasFatalFailure());
    HWND box;
    ASSERT_TRUE(PostMessageA(lens.window, WM_COMMAND, IDM_ABOUT, 0));
    ASSERT_TRUE(WaitForAboutBox(lens.window, &box));
    ASSERT_TRUE(WaitForPaintedFrame(box));
    RECT rect = WindowRect(box);
    PrintRect("About box", rect);
    LensPoint lensAt = layout->drag[3].lens;
    if (layout->aboutBoxFits) {
        EXPECT_EQ(lensAt.x, rect.left);
    }
    EXPECT_EQ(lensAt.y, rect.top);
    TapKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntilClosed(box));
}

}  // namespace
