// Kestrum end-to-end tests - the About box of the running lens: where it
// opens, the lens it makes inactive and deaf to input, its close box, its
// drag, and Enter and Esc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/support/test_support.h"

namespace {

// Overlays off: every frame pixel is a magnified snapshot pixel.
constexpr LensSettingsRecord kBareLens = {160, 8, 0, 1, 0, 0, 0};

// A point of the lens, at its start place (432, 304), below the About box
// that opens at the lens's top-left.
constexpr POINT kUncoveredLensPoint = {512, 440};

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop));
        ASSERT_TRUE(StartKestrum(SettingsText(kBareLens).c_str(), &lens));
        lensThread = WindowThread(lens.window);
    }
    void TearDown() override
    {
        if (HasFailure())
            SaveScreenshots();
        EndTestSession();
    }

    // Keeps the screen as it shows now, to be saved should the test fail.
    void TakeScreenshot(const char* name) { screenshots.push_back({name, CaptureWholeScreen()}); }

    // The screenshots taken, and the screen at the failure, as files named
    // after the test; their paths are printed.
    void SaveScreenshots()
    {
        TakeScreenshot("at-the-end");
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string stem = std::string(test->test_suite_name()) + "." + test->name();
        std::replace(stem.begin(), stem.end(), '/', '.');
        for (const Screenshot& shot : screenshots) {
            std::string path;
            if (SaveFailureScreenshot(shot.picture, stem + "." + shot.name + ".bmp", &path))
                std::printf("screenshot: %s\n", path.c_str());
        }
    }

    // Waits until the box has closed and the lens takes input again.
    void ExpectClosedWithTheLensBack(HWND box)
    {
        ASSERT_TRUE(WaitUntilClosed(box));
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(lens.window) != FALSE; }));
        EXPECT_TRUE(IsRunning(lens));
    }

    struct Screenshot {
        const char* name;
        ScreenPicture picture;
    };

    StartedProcess backdrop = {};
    StartedProcess lens = {};
    DWORD lensThread = 0;
    std::vector<Screenshot> screenshots;
};

TEST_F(AboutBoxTest, OpensAtTheLensTopLeftAndTakesActivationFromTheDisabledLens)
{
    HWND popup;
    ASSERT_TRUE(OpenContextMenu(lens.window, WindowCentre(lens.window), &popup));
    ASSERT_TRUE(WaitForPaintedFrame(popup));
    TakeScreenshot("context-menu");
    TapKey('A');
    HWND box;
    ASSERT_TRUE(WaitForAboutBox(lens.window, &box));
    ASSERT_TRUE(WaitForPaintedFrame(box));
    TakeScreenshot("about-box");

    RECT boxRect = WindowRect(box);
    RECT lensRect = WindowRect(lens.window);
    EXPECT_EQ(lensRect.left, boxRect.left);
    EXPECT_EQ(lensRect.top, boxRect.top);
    // Borderless: the client area is the whole box.
    RECT client;
    ASSERT_TRUE(GetClientRect(box, &client));
    EXPECT_EQ(boxRect.right - boxRect.left, client.right);
    EXPECT_EQ(boxRect.bottom - boxRect.top, client.bottom);

    // The platform shows the box before it has disabled the owner and
    // moved the activation.
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(lens.window) == FALSE; }))
        << "the lens is still enabled while the box is open";
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; }))
        << "the box did not become the foreground window";
    EXPECT_TRUE(WaitUntil([&] { return GuiThreadInfo(lensThread).hwndActive == box; }))
        << "the box did not become its thread's active window";

    TapKey(VK_ESCAPE);
    ExpectClosedWithTheLensBack(box);
}

// Presses, a drag and a zoom key sent while the box is open change nothing.
// Were the right click let through, its menu would take the Esc meant for
// the box.
TEST_F(AboutBoxTest, LensTakesNoInputWhileTheBoxIsOpen)
{
    HWND box;
    ASSERT_TRUE(OpenAboutBox(lens.window, &box));
    RECT boxRect = WindowRect(box);
    ASSERT_FALSE(PtInRect(&boxRect, kUncoveredLensPoint));
    RECT before = WindowRect(lens.window);
    ASSERT_TRUE(ClickAt(kUncoveredLensPoint.x, kUncoveredLensPoint.y, RightButton));
    ASSERT_TRUE(MovePointerTo(kUncoveredLensPoint.x, kUncoveredLensPoint.y));
    PressButton(LeftButton);
    ASSERT_TRUE(MovePointerTo(kUncoveredLensPoint.x + 60, kUncoveredLensPoint.y + 50));
    ReleaseButton(LeftButton);
    TapKey('Z', CtrlModifier);
    ASSERT_TRUE(BringToForeground(box));
    TapKey(VK_ESCAPE);
    ExpectClosedWithTheLensBack(box);

    EXPECT_EQ(nullptr, FindPopupMenu(lensThread));
    RECT after = WindowRect(lens.window);
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top, after.top);
    // Far from where the lens and the box were, the frame shows the zoom
    // unchanged. The repaint captures before the move: a capture after it
    // would hold the moved window's own unpainted area, which Wine shows
    // in a light grey.
    ASSERT_TRUE(RepaintAndWait(lens.window));
    MoveWindowTo(lens.window, 100, 100);
    FrameComparison frame =
        WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()), kBareLens);
    EXPECT_GT(frame.blocks, 300);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
}

// Opening the box takes activation from the lens, which drops its snapshot:
// a backdrop change made while the lens held its copy shows once the box has
// come and gone. When the new copy is taken (a paint while the box is open,
// or after it) is the platform's affair, so the change comes first.
TEST_F(AboutBoxTest, LensCapturesAnewAfterTheBox)
{
    const RECT patch = {150, 150, 210, 210};  // far from the lens and the box
    const LensPoint overPatch = {100, 100};   // source square (170, 170), 20 x 20
    const LensPoint start = {432, 304};
    ScreenPicture startUp = BackdropPicture(BackdropOptions());
    ASSERT_EQ(0, WaitForLensFrame(lens.window, startUp, kBareLens).badBlocks);
    std::string failure;
    ASSERT_TRUE(ChangeBackdropUnderAHeldCopy(backdrop, lens.window, patch, overPatch, start,
                                             startUp, kBareLens, &failure))
        << failure;
    HWND box;
    ASSERT_TRUE(OpenAboutBox(lens.window, &box));
    TapKey(VK_ESCAPE);
    ExpectClosedWithTheLensBack(box);
    ASSERT_TRUE(RepaintAndWait(lens.window));

    MoveWindowTo(lens.window, overPatch.x, overPatch.y);
    BackdropOptions changed;
    changed.patch = true;
    changed.patchRect = patch;
    FrameComparison frame = WaitForLensFrame(lens.window, BackdropPicture(changed), kBareLens);
    EXPECT_GT(frame.blocks, 300);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    EXPECT_EQ(kDefaultPatchColor, ScreenColorAt(overPatch.x + 80, overPatch.y + 80));
}

// ---------------------------------------------------------------- presses in the box

// What a press point is measured from.
enum PressAnchor {
    BoxTopLeft,
    BoxTopRight,    // x from A, the client width
    IconCentre,     // the centre of the icon control
    VersionCentre,  // the centre of the version line
    CloseMark,      // the close mark's top-left pixel
};

struct PressCase {
    const char* name;
    PressAnchor anchor;
    int dx;
    int dy;
    bool closes;  // else the press drags the box
};

void PrintTo(const PressCase& press, std::ostream* out)
{
    *out << press.name;
}

struct ControlSearch {
    bool (*matches)(HWND control);
    HWND found;
};

BOOL CALLBACK MatchControl(HWND hwnd, LPARAM lParam)
{
    ControlSearch* search = reinterpret_cast<ControlSearch*>(lParam);
    if (!search->matches(hwnd))
        return TRUE;
    search->found = hwnd;
    return FALSE;
}

HWND FindControl(HWND box, bool (*matches)(HWND control))
{
    ControlSearch search = {matches, nullptr};
    EnumChildWindows(box, MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

LONG StaticType(HWND control)
{
    return GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK;
}

bool IsIconControl(HWND control)
{
    return StaticType(control) == SS_ICON;
}

bool IsCloseMarkControl(HWND control)
{
    return StaticType(control) == SS_BITMAP;
}

bool IsVersionLine(HWND control)
{
    char text[32] = "";
    GetWindowTextA(control, text, sizeof text);
    return lstrcmpA(text, "Kestrum V1.0") == 0;
}

// The control a press is measured from; null for the box's own corners.
HWND AnchorControl(HWND box, PressAnchor anchor)
{
    switch (anchor) {
    case IconCentre: return FindControl(box, IsIconControl);
    case VersionCentre: return FindControl(box, IsVersionLine);
    case CloseMark: return FindControl(box, IsCloseMarkControl);
    default: return nullptr;
    }
}

// The screen point of a press case in the box; false when its control is
// missing.
bool PressPoint(HWND box, const PressCase& press, POINT* at)
{
    RECT client = {};
    GetClientRect(box, &client);
    POINT origin = {0, 0};
    ClientToScreen(box, &origin);
    HWND control = AnchorControl(box, press.anchor);
    RECT rect = control != nullptr ? WindowRect(control) : RECT{};
    switch (press.anchor) {
    case BoxTopLeft: *at = origin; break;
    case BoxTopRight: *at = {origin.x + client.right, origin.y}; break;
    case IconCentre:
    case VersionCentre: *at = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; break;
    case CloseMark: *at = {rect.left, rect.top}; break;
    }
    at->x += press.dx;
    at->y += press.dy;
    return control != nullptr || press.anchor == BoxTopLeft || press.anchor == BoxTopRight;
}

// The close mark is placed in dialog units and the close box measured in
// pixels: with the box's font the 7 x 7 mark lies inside the close box.
TEST_F(AboutBoxTest, CloseMarkLiesInsideTheCloseBox)
{
    HWND box;
    ASSERT_TRUE(OpenAboutBox(lens.window, &box));
    HWND mark = AnchorControl(box, CloseMark);
    ASSERT_NE(nullptr, mark);
    RECT client;
    ASSERT_TRUE(GetClientRect(box, &client));
    RECT rect = WindowRect(mark);
    MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(7, rect.right - rect.left);
    EXPECT_EQ(7, rect.bottom - rect.top);
    EXPECT_GE(rect.left, client.right - 10);
    EXPECT_LE(rect.right, client.right);
    EXPECT_GE(rect.top, 0);
    EXPECT_LE(rect.bottom, 10);
}

class AboutBoxPressTest : public AboutBoxTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(AboutBoxPressTest, ClosesInTheCloseBoxAndDragsElsewhere)
{
    const PressCase& press = GetParam();
    HWND box;
    ASSERT_TRUE(OpenAboutBox(lens.window, &box));
    POINT at = {};
    ASSERT_TRUE(PressPoint(box, press, &at));

    std::string failure;
    if (press.closes) {
        ASSERT_TRUE(ClickInBox(box, at, &failure)) << failure;
        ExpectClosedWithTheLensBack(box);
        return;
    }
    EXPECT_TRUE(DragBoxBy(box, at, {37, 23}, &failure)) << failure;
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_FALSE(IsWindowEnabled(lens.window));
}

const PressCase kPressCases[] = {
    {"CloseBoxTopLeft", BoxTopRight, -10, 0, true},
    {"CloseBoxTopRight", BoxTopRight, -1, 0, true},
    {"CloseBoxBottomRight", BoxTopRight, -1, 9, true},
    {"LeftOfTheCloseBox", BoxTopRight, -11, 0, false},
    {"BelowTheCloseBox", BoxTopRight, -1, 10, false},
    {"BoxTopLeft", BoxTopLeft, 0, 0, false},
    {"OnTheIcon", IconCentre, 0, 0, false},
    {"OnTheVersionLine", VersionCentre, 0, 0, false},
    {"CloseMarkTopLeft", CloseMark, 0, 0, true},
    {"CloseMarkTopRight", CloseMark, 6, 0, true},
    {"CloseMarkBottomLeft", CloseMark, 0, 6, true},
    {"CloseMarkBottomRight", CloseMark, 6, 6, true},
};

INSTANTIATE_TEST_SUITE_P(Points, AboutBoxPressTest, ::testing::ValuesIn(kPressCases),
                         [](const ::testing::TestParamInfo<PressCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- keys

class AboutBoxKeyTest : public AboutBoxTest, public ::testing::WithParamInterface<WORD> {};

TEST_P(AboutBoxKeyTest, ClosesTheBox)
{
    HWND box;
    ASSERT_TRUE(OpenAboutBox(lens.window, &box));
    ASSERT_TRUE(BringToForeground(box));
    TapKey(GetParam());
    ExpectClosedWithTheLensBack(box);
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutBoxKeyTest, ::testing::Values(VK_RETURN, VK_ESCAPE),
                         [](const ::testing::TestParamInfo<WORD>& info) {
                             return std::string(info.param == VK_RETURN ? "Enter" : "Esc");
                         });

}  // namespace
