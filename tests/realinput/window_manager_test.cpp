// Kestrum real-input tests - the lens under a window manager, driven with
// real input (tools/test-window-manager.sh starts one on the test display):
// it stays undecorated and round, is above other windows only while dragged,
// takes a new snapshot after a click elsewhere and back, and ends promptly.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/test_support.h"
#include "tests/support/x_display.h"
#include "tests/support/xtest_input.h"
#include "tests/support/xtest_link.h"
#include "tests/support/xtest_main.h"

namespace {

// The other window's colour: its blue, 7, is one the backdrop never shows,
// nor the lens's grid, crosshair or grey.
const COLORREF kOtherColor = RGB(250, 250, 7);
const char kOtherClass[] = "Kestrum Other Window";

const LensPoint kStart = {432, 304};  // defaults on 1024 x 768
const POINT kCrossing = {516, 388};   // frame point (84, 84): a press there moves nothing

// How far around the lens a window manager's frame would show.
const int kFrameReach = 24;

class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WindowManagerRuns())
            << "no window manager on this display; tools/test-window-manager.sh starts one. "
            << RealInputFailure();
        ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop));
    }

    void TearDown() override
    {
        if (other != nullptr)
            DestroyWindow(other);
        EndTestSession();
        EXPECT_EQ("", RealInputFailure());
    }

    // A window of the test program with a caption, as programs have, its
    // client area in the other colour; true once it shows.
    bool OpenOtherWindow(const RECT& rect)
    {
        static HBRUSH fill = CreateSolidBrush(kOtherColor);
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hbrBackground = fill;
        windowClass.lpszClassName = kOtherClass;
        RegisterClassA(&windowClass);
        other = CreateWindowExA(0, kOtherClass, "Other", WS_OVERLAPPED | WS_CAPTION, rect.left,
                                rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
        if (other == nullptr)
            return false;
        ShowWindow(other, SW_SHOW);
        UpdateWindow(other);
        return WaitUntil([&] {
            POINT centre = ClientCentre();
            return ScreenColorAt(centre.x, centre.y) == kOtherColor;
        });
    }

    POINT ClientCentre()
    {
        RECT client;
        GetClientRect(other, &client);
        POINT centre = {client.right / 2, client.bottom / 2};
        ClientToScreen(other, &centre);
        return centre;
    }

    // Moves the other window by `dx` and asks for it on top of the others,
    // without activating it; true once the screen shows it moved, so that
    // the window manager has handled the request.
    bool RaiseOtherMovedBy(int dx)
    {
        RECT rect = WindowRect(other);
        POINT origin = {0, 0};
        ClientToScreen(other, &origin);
        int row = ClientCentre().y;
        SetWindowPos(other, HWND_TOP, rect.left + dx, rect.top, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE);
        int left = origin.x + dx;
        return WaitUntil([&] {
            return ScreenColorAt(left, row) == kOtherColor &&
                   ScreenColorAt(left - 1, row) != kOtherColor;
        });
    }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
    HWND other = nullptr;
};

// Pixels of `rect` on the screen that show `color`.
int CountShown(COLORREF color, const RECT& rect)
{
    ScreenPicture picture = CaptureScreenRect(rect);
    int count = 0;
    for (COLORREF shown : picture.colors)
        count += shown == color ? 1 : 0;
    return count;
}

// Clicks the left button at `at` once the platform puts `hwnd` there.
bool ClickOn(HWND hwnd, POINT at)
{
    return MovePointerTo(at.x + 1, at.y) && MovePointerTo(at.x, at.y) &&
           WaitForHitTest(hwnd, at) && ClickAt(at.x, at.y, LeftButton);
}

// Around the lens and in its corners outside the circle the backdrop shows:
// the window manager framed nothing and kept the round region.
TEST_F(WindowManagerTest, LensIsUndecoratedAndRound)
{
    ASSERT_TRUE(StartKestrum(nullptr, &lens));
    ScreenPicture startUp = BackdropPicture(BackdropOptions());
    FrameComparison frame = WaitForLensFrame(lens.window, startUp, kBuiltInSettings);
    EXPECT_GT(frame.blocks, 300);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    RECT rect = WindowRect(lens.window);
    ASSERT_EQ(kStart.x, rect.left);
    ASSERT_EQ(kStart.y, rect.top);
    ASSERT_EQ(160, rect.right - rect.left);
    ASSERT_EQ(160, rect.bottom - rect.top);

    RECT around = {rect.left - kFrameReach, rect.top - kFrameReach, rect.right + kFrameReach,
                   rect.bottom + kFrameReach};
    ScreenPicture shown = CaptureScreenRect(around);
    // One copy of the region for every pixel: each copy is a trip to the
    // lens's process.
    HRGN region = CopyWindowRegion(lens.window);
    ASSERT_NE(nullptr, region) << "the lens has no region";
    int judged = 0;
    int wrong = 0;
    std::string firstWrong;
    for (int y = around.top; y < around.bottom; ++y) {
        for (int x = around.left; x < around.right; ++x) {
            POINT at = {x, y};
            if (PtInRect(&rect, at) && PtInRegion(region, x - rect.left, y - rect.top))
                continue;
            ++judged;
            COLORREF color;
            PictureColor(shown, x, y, &color);
            if (color == BackdropColor(x, y))
                continue;
            if (wrong++ == 0)
                firstWrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " +
                             ColorName(color) + ", the backdrop " + ColorName(BackdropColor(x, y));
        }
    }
    DeleteObject(region);
    EXPECT_GT(judged, 4 * 160 * kFrameReach);
    EXPECT_EQ(0, wrong) << firstWrong;
}

// The same request to put the other window on top: while the lens is
// dragged, the lens stays over it; after the release, the other window
// comes over the lens.
TEST_F(WindowManagerTest, LensIsAboveOtherWindowsOnlyWhileDragged)
{
    ASSERT_TRUE(StartKestrum(nullptr, &lens));
    // Over the lens's upper left, clear of the crosshair's crossing.
    ASSERT_TRUE(OpenOtherWindow({300, 200, 490, 430}));
    // Inside both the lens's circle and the other window's client area.
    const RECT overlap = {450, 340, 480, 370};
    const int overlapPixels = 30 * 30;
    ASSERT_TRUE(WaitUntil([&] { return CountShown(kOtherColor, overlap) == overlapPixels; }))
        << "the new window did not come over the lens";

    ASSERT_TRUE(MovePointerTo(kCrossing.x + 1, kCrossing.y));
    ASSERT_TRUE(MovePointerTo(kCrossing.x, kCrossing.y));
    ASSERT_TRUE(WaitForHitTest(lens.window, kCrossing));
    PressButton(LeftButton);
    // The platform's topmost, then the window manager's: the other window's
    // raise, from another client, must come after it has taken the request.
    ASSERT_TRUE(WaitUntil([&] { return IsTopmost(lens.window); }));
    ASSERT_TRUE(WaitUntil([&] { return XWindowKeptAbove(lens.window); }))
        << "the window manager does not keep the dragged lens above the others";
    EXPECT_TRUE(WaitUntil([&] { return CountShown(kOtherColor, overlap) == 0; }))
        << "the dragged lens did not come over the other window";
    ASSERT_TRUE(RaiseOtherMovedBy(1));
    EXPECT_EQ(0, CountShown(kOtherColor, overlap)) << "the other window came over the dragged lens";

    ReleaseButton(LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !IsTopmost(lens.window); }));
    ASSERT_TRUE(WaitUntil([&] { return !XWindowKeptAbove(lens.window); }))
        << "the window manager still keeps the released lens above the others";
    ASSERT_TRUE(RaiseOtherMovedBy(-1));
    EXPECT_TRUE(WaitUntil([&] { return CountShown(kOtherColor, overlap) == overlapPixels; }))
        << "the released lens stayed over the other window";
}

// A click on another window takes the activation from the lens, and the
// click back on it makes it copy the screen anew: a change made to the
// backdrop in between shows in the lens.
TEST_F(WindowManagerTest, ClickElsewhereAndBackTakesANewSnapshot)
{
    const RECT patch = {150, 150, 210, 210};  // far from the lens and the other window
    const LensPoint overPatch = {100, 100};   // source square (170, 170), 20 x 20
    ASSERT_TRUE(OpenOtherWindow({700, 60, 900, 220}));
    ASSERT_TRUE(StartKestrum(nullptr, &lens));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == lens.window; }));
    ScreenPicture startUp = BackdropPicture(BackdropOptions());
    ASSERT_EQ(0, WaitForLensFrame(lens.window, startUp, kBuiltInSettings).badBlocks);
    std::string failure;
    ASSERT_TRUE(ChangeBackdropUnderAHeldCopy(backdrop, lens.window, patch, overPatch, kStart,
                                             startUp, kBuiltInSettings, &failure))
        << failure;

    ASSERT_TRUE(ClickOn(other, ClientCentre()));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other; }))
        << "the click did not activate the other window";
    ASSERT_TRUE(WaitForActivationLost(lens.window)) << "the lens kept the activation";
    ASSERT_TRUE(ClickOn(lens.window, kCrossing));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == lens.window; }))
        << "the click did not activate the lens";
    // The new copy is taken at the next paint: here, away from the patch.
    ASSERT_TRUE(RepaintAndWait(lens.window));

    MoveWindowTo(lens.window, overPatch.x, overPatch.y);
    BackdropOptions changed;
    changed.patch = true;
    changed.patchRect = patch;
    FrameComparison frame = WaitForLensFrame(lens.window, BackdropPicture(changed),
                                             kBuiltInSettings);
    EXPECT_GT(frame.blocks, 300);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
}

// The About box, pressed on its text and dragged with the real pointer,
// follows it on the screen and stays where the release leaves it: under a
// window manager Wine hands the move to the window manager, which follows
// the X pointer (so input made with SendInput, which moves no X pointer,
// cannot drag it there), and Wine learns the box's new place at the end.
TEST_F(WindowManagerTest, AboutBoxFollowsARealDragFromItsText)
{
    ASSERT_TRUE(StartKestrum(nullptr, &lens));
    HWND box;
    ASSERT_TRUE(OpenAboutBox(lens.window, &box));
    const POINT offset = {37, 23};
    RECT before = WindowRect(box);
    RECT after = before;
    OffsetRect(&after, offset.x, offset.y);
    ASSERT_TRUE(WaitForPaintedFrame(box));
    std::vector<COLORREF> boxPixels = CaptureScreenRect(before).colors;
    POINT at = WindowCentre(box);
    ASSERT_TRUE(MovePointerTo(at.x, at.y));
    ASSERT_TRUE(WaitForHitTest(box, at));
    PressButton(LeftButton);
    // As a hand would, the pointer moves once the move has begun.
    ASSERT_TRUE(WaitUntil(KeyboardGrabbed)) << "the window manager began no move";
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(MovePointerTo(at.x + offset.x * step / 4, at.y + offset.y * step / 4));
    EXPECT_TRUE(WaitUntil([&] { return CaptureScreenRect(after).colors == boxPixels; }))
        << "the box did not show at its new place during the drag";
    ReleaseButton(LeftButton);
    EXPECT_TRUE(WaitUntil([] { return !KeyboardGrabbed(); })) << "the move did not end";
    EXPECT_TRUE(WaitUntil([&] {
        RECT now = WindowRect(box);
        return EqualRect(&now, &after) != 0;
    })) << "the box is at (" << WindowRect(box).left << ", " << WindowRect(box).top << ")";
    EXPECT_TRUE(IsWindowVisible(box));
}

struct QuickTapsRow {
    const char* name;
    WORD key;
    unsigned modifiers;
    POINT step;
};

// Each arrow, bare and with each modifier. Every pair of rows goes there and
// back, clear of the nudge bounds.
const QuickTapsRow kQuickTapsRows[] = {
    {"Right", VK_RIGHT, NoModifier, {1, 0}},
    {"Left", VK_LEFT, NoModifier, {-1, 0}},
    {"Down", VK_DOWN, NoModifier, {0, 1}},
    {"Up", VK_UP, NoModifier, {0, -1}},
    {"Ctrl+Left", VK_LEFT, CtrlModifier, {-1, 0}},
    {"Ctrl+Right", VK_RIGHT, CtrlModifier, {1, 0}},
    {"Ctrl+Up", VK_UP, CtrlModifier, {0, -1}},
    {"Ctrl+Down", VK_DOWN, CtrlModifier, {0, 1}},
    {"Shift+Right", VK_RIGHT, ShiftModifier, {1, 0}},
    {"Shift+Left", VK_LEFT, ShiftModifier, {-1, 0}},
    {"Shift+Down", VK_DOWN, ShiftModifier, {0, 1}},
    {"Shift+Up", VK_UP, ShiftModifier, {0, -1}},
};

// Where the lens stands, on the platform and on the display, for a message.
std::string WhereLensStands(HWND lens, POINT expected)
{
    RECT rect = WindowRect(lens);
    POINT shown = {-99999, -99999};
    XWindowPlace(lens, &shown);
    return "expected (" + std::to_string(expected.x) + ", " + std::to_string(expected.y) +
           "), the platform has the lens at (" + std::to_string(rect.left) + ", " +
           std::to_string(rect.top) + ") and the display at (" + std::to_string(shown.x) + ", " +
           std::to_string(shown.y) + ")";
}

// Whether the lens stands at `at`, for the platform and on the display.
bool LensStandsAt(HWND lens, POINT at)
{
    RECT rect = WindowRect(lens);
    POINT shown;
    return rect.left == at.x && rect.top == at.y && XWindowPlace(lens, &shown) &&
           shown.x == at.x && shown.y == at.y;
}

// Quick taps, as a user's: several presses wait before the lens handles the
// first, and the window manager answers each move in its own time, some
// answers coming between the taps. Each tap moves the lens one pixel from
// where it stands. Where the answers fall depends on the gap between the
// taps and on the machine: each row is tapped with several gaps. The place
// a row starts from is the display's: the platform may still take a late
// answer to the row before.
TEST_F(WindowManagerTest, QuickArrowTapsMoveOnePixelEach)
{
    const int taps = 20;
    const int gapsUs[] = {0, 150, 300, 500, 700, 1000};
    ASSERT_TRUE(StartKestrum(nullptr, &lens));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == lens.window; }));
    for (int gapUs : gapsUs) {
        for (const QuickTapsRow& row : kQuickTapsRows) {
            POINT before;
            ASSERT_TRUE(XWindowPlace(lens.window, &before)) << RealInputFailure();
            POINT expected = {before.x + taps * row.step.x, before.y + taps * row.step.y};
            TapQuickly(row.key, row.modifiers, taps, gapUs);
            ASSERT_TRUE(WaitUntil([&] { return LensStandsAt(lens.window, expected); }))
                << row.name << " x " << taps << ", " << gapUs
                << " us apart: " << WhereLensStands(lens.window, expected);
        }
    }
}

// The About box closed by a click on its close mark hands the activation
// back to the lens, and the keys with it: an arrow nudges the lens.
TEST_F(WindowManagerTest, ArrowNudgesAfterTheAboutBoxIsClosedByTheMouse)
{
    ASSERT_TRUE(StartKestrum(nullptr, &lens));
    HWND box;
    ASSERT_TRUE(OpenAboutBox(lens.window, &box));
    RECT mark = WindowRect(AboutControlOf(box, CloseMark));
    POINT at = {(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
    std::string failure;
    // The press closes the box, and the release comes a moment later, as a
    // hand's: by then no window of the platform is left to take it.
    ASSERT_TRUE(PressInBox(box, at, &failure)) << failure;
    ASSERT_TRUE(WaitUntilClosed(box)) << "the press on the close mark did not close the box";
    ReleaseButton(LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == lens.window; }))
        << "the lens did not become the foreground window again";
    POINT before;
    ASSERT_TRUE(XWindowPlace(lens.window, &before)) << RealInputFailure();
    POINT expected = {before.x + 1, before.y};
    TapKey(VK_RIGHT);
    EXPECT_TRUE(WaitUntil([&] { return LensStandsAt(lens.window, expected); }))
        << WhereLensStands(lens.window, expected);
}

// Exit from the menu ends the lens with exit code 0, at once: without a
// window manager Wine 8 waits 2 s at a window's end for one to confirm it
// is withdrawn; with one, the end takes about 0.15 s here.
TEST_F(WindowManagerTest, ExitFromTheMenuEndsPromptly)
{
    ASSERT_TRUE(StartKestrum(nullptr, &lens));
    HWND popup;
    ASSERT_TRUE(OpenContextMenu(lens.window, WindowCentre(lens.window), &popup));
    DWORD chosen = GetTickCount();
    TapKey('X');
    DWORD exitCode = 1;
    ASSERT_TRUE(WaitForExit(lens, &exitCode));
    DWORD endedMs = GetTickCount() - chosen;
    std::printf("the lens ended %lu ms after Exit was chosen\n", endedMs);
    EXPECT_EQ(0u, exitCode);
    EXPECT_LT(endedMs, 1000u);
}

}  // namespace

int main(int argc, char** argv)
{
    return RunTestsWithXtestInput(argc, argv);
}
