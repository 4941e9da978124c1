// Kestrum end-to-end tests - what shows where on this run's display: the
// first frame, the drag, the nudge, the colour picked, the menu's place and
// the About box with its close box, at 100 %, 150 % and 200 % scaling, with
// the scale changed since sign-in, and on 1024 x 768, 1920 x 1080 and 3840 x
// 2160 screens. This program is aware of the monitor's DPI, so every number
// is a screen pixel, and Kestrum must see the same pixels.
#include <shellscalingapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "resources/resource.h"
#include "tests/support/test_support.h"

namespace {

// The numbers of one screen, worked out by hand for the built-in lens (S 160,
// Z 8: the crosshair crossing at frame (84, 84), the centre block 80..87
// magnifying screen pixel (left + 80, top + 80)) over the backdrop pattern.
struct ScreenCase {
    int W;
    int H;
    RECT start;                // W/2 - 80, H/2 - 80, 160 x 160
    const char* startColor;    // the backdrop at (W/2, H/2)
    POINT dragTo;              // where the pointer takes the crossing
    LensPoint dragged;         // dragTo - 84
    const char* draggedColor;  // the backdrop at dragTo - 4
    const char* nudgedColor;   // the backdrop at (W/2 - 1, H/2): the lens nudged left
    POINT menuAt;              // start + (40, 100), on the lens
};

const ScreenCase kScreens[] = {
    // (512, 384): tile 1 * 4 + 2, blue 140. (896, 646): tile 2 * 4 + 3, blue 240.
    // (511, 384): the tile to the left, 1 * 4 + 1, blue 120.
    {1024, 768, {432, 304, 592, 464}, "0,128,140", {900, 650}, {816, 566}, "128,134,240",
     "255,128,120", {472, 404}},
    // (960, 540): tile 2 * 4 + 3. (1796, 996): 1796 - 1792 = 4, 996 - 768 = 228,
    // tile 3 * 4 + 3, blue 320 - 256. (959, 540): 959 - 768 = 191, the same tile.
    {1920, 1080, {880, 460, 1040, 620}, "192,28,240", {1800, 1000}, {1716, 916}, "4,228,64",
     "191,28,240", {920, 560}},
    // (1920, 1080): 128, 1080 - 1024 = 56, tile 0 * 4 + 3. (3696, 1996): 3696 - 3584 = 112,
    // 204, tile 3 * 4 + 2, blue 300 - 256. (1919, 1080): 1919 - 1792 = 127, the same tile.
    {3840, 2160, {1840, 1000, 2000, 1160}, "128,56,80", {3700, 2000}, {3616, 1916},
     "112,204,44", "127,56,80", {1880, 1100}},
};

// The worked numbers of this run's screen, or null when there are none.
const ScreenCase* ThisScreen()
{
    for (const ScreenCase& candidate : kScreens)
        if (candidate.W == GetSystemMetrics(SM_CXSCREEN) &&
            candidate.H == GetSystemMetrics(SM_CYSCREEN))
            return &candidate;
    return nullptr;
}

// The system's DPI, as the display settings gave it when this program
// started.
int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The primary monitor's DPI, by which the platform scales the programs that
// are not DPI-aware: apart from the system's once the scale has changed
// since sign-in. The system's where there is no DPI of a monitor (before
// Windows 8.1); looked up, as the call came then.
int MonitorDpi()
{
    using GetDpiFunction = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
    HMODULE shcore = LoadLibraryA("shcore.dll");
    FARPROC found = shcore != nullptr ? GetProcAddress(shcore, "GetDpiForMonitor") : nullptr;
    UINT dpiX = 0;
    UINT dpiY = 0;
    bool got = found != nullptr &&
               SUCCEEDED(reinterpret_cast<GetDpiFunction>(reinterpret_cast<void*>(found))(
                   MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), MDT_EFFECTIVE_DPI,
                   &dpiX, &dpiY));
    if (shcore != nullptr)
        FreeLibrary(shcore);
    return got ? static_cast<int>(dpiX) : ScreenDpi();
}

// The About box is whole on the screen, and each of its controls whole in
// it.
::testing::AssertionResult ShowsWhole(HWND box)
{
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT boxRect = WindowRect(box);
    RECT on;
    IntersectRect(&on, &boxRect, &screen);
    if (!EqualRect(&on, &boxRect))
        return ::testing::AssertionFailure() << "the box reaches off the screen";
    RECT client;
    GetClientRect(box, &client);
    MapWindowPoints(box, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    for (int which = IconControl; which <= CloseMark; ++which) {
        RECT control = WindowRect(AboutControlOf(box, static_cast<AboutControl>(which)));
        RECT inside;
        IntersectRect(&inside, &control, &client);
        if (IsRectEmpty(&control) || !EqualRect(&inside, &control))
            return ::testing::AssertionFailure()
                   << "control " << which << " of the box is not whole in it";
    }
    return ::testing::AssertionSuccess();
}

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeclareDpiAware();
        std::printf("display: %d x %d, the system at %d DPI, the monitor at %d DPI\n",
                    GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), ScreenDpi(),
                    MonitorDpi());
        display = ThisScreen();
        ASSERT_NE(nullptr, display) << "no numbers worked out for this screen";
        ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop));
        ASSERT_TRUE(StartKestrum(SettingsText(kBuiltInSettings).c_str(), &lens));
        lensThread = WindowThread(lens.window);
    }
    void TearDown() override { EndTestSession(); }

    // Opens the About box as its menu item does (the menu's own clicks are
    // the menu test's) and checks that it stands at the lens's top-left.
    void OpenAboutBoxAtTheLens()
    {
        ASSERT_TRUE(PostMessageA(lens.window, WM_COMMAND, IDM_ABOUT, 0));
        ASSERT_TRUE(WaitForAboutBox(lens.window, &box));
        ASSERT_TRUE(WaitForPaintedFrame(box));
        RECT boxRect = WindowRect(box);
        ASSERT_EQ(display->start.left, boxRect.left);
        ASSERT_EQ(display->start.top, boxRect.top);
        ASSERT_TRUE(ShowsWhole(box));
    }

    // Presses at `at`: the box must close, or be dragged and stay open.
    void ExpectPress(POINT at, bool closes)
    {
        std::string failure;
        if (closes) {
            ASSERT_TRUE(ClickInBox(box, at, &failure)) << failure;
            ASSERT_TRUE(WaitUntilClosed(box)) << "the box is still open";
            EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(lens.window) != FALSE; }));
            return;
        }
        EXPECT_TRUE(DragBoxBy(box, {at.x, at.y}, {37, 23}, &failure)) << failure;
        EXPECT_TRUE(IsWindowVisible(box));
        EXPECT_FALSE(IsWindowEnabled(lens.window));
    }

    // The lens, where it stands, shows the backdrop in 8 x 8 blocks of
    // screen pixels, and Ctrl+C copies `color`.
    void ExpectBackdropMagnifiedAndCopied(const char* color)
    {
        FrameComparison frame =
            WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()), kBuiltInSettings);
        EXPECT_GT(frame.blocks, 300);
        EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
        ClipboardText clipboard;
        ASSERT_TRUE(BringToForeground(lens.window));
        ASSERT_TRUE(CopyFromLens(&clipboard));
        EXPECT_EQ(color, clipboard.text);
    }

    const ScreenCase* display = nullptr;
    StartedProcess backdrop = {};
    StartedProcess lens = {};
    DWORD lensThread = 0;
    HWND box = nullptr;
};

// Centred in screen pixels, 160 screen pixels wide, each snapshot pixel an
// 8 x 8 block, and Ctrl+C copies the true screen pixel under the crossing;
// a nudge moves it one screen pixel, and it picks the pixel it moved to.
TEST_F(DisplayTest, FirstFrameIsCentredAndPicksTheScreenPixelUnderTheCrossingAlsoNudged)
{
    RECT rect = WindowRect(lens.window);
    EXPECT_EQ(display->start.left, rect.left);
    EXPECT_EQ(display->start.top, rect.top);
    EXPECT_EQ(display->start.right, rect.right);
    EXPECT_EQ(display->start.bottom, rect.bottom);
    ExpectBackdropMagnifiedAndCopied(display->startColor);

    TapKey(VK_LEFT);
    EXPECT_TRUE(WaitForPosition(lens.window, {display->start.left - 1, display->start.top}))
        << "the lens did not move one screen pixel left";
    ExpectBackdropMagnifiedAndCopied(display->nudgedColor);
}

TEST_F(DisplayTest, DragPutsTheCrossingUnderThePointerFarFromTheOrigin)
{
    // Aside and back: a press goes to the window under the pointer's last
    // move, which must be the lens.
    POINT crossing = {display->start.left + 84, display->start.top + 84};
    ASSERT_TRUE(MovePointerTo(crossing.x + 1, crossing.y));
    ASSERT_TRUE(MovePointerTo(crossing.x, crossing.y));
    ASSERT_TRUE(WaitForHitTest(lens.window, crossing));
    PressButton(LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return IsTopmost(lens.window); })) << "no drag began";
    std::string failure;
    EXPECT_TRUE(DragPointerTo(lens.window, display->dragTo, display->dragged,
                              {display->start.left, display->start.top}, &failure))
        << failure;
    ReleaseButton(LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return !IsTopmost(lens.window); }));

    ExpectBackdropMagnifiedAndCopied(display->draggedColor);
}

TEST_F(DisplayTest, MenuOpensAtThePointer)
{
    RECT rect;
    ASSERT_TRUE(MenuRectOpenedAt(lens.window, display->menuAt, &rect));
    EXPECT_EQ(display->menuAt.x, rect.left);
    EXPECT_EQ(display->menuAt.y, rect.top);
}

// What the manifest is for: without it, a platform that scales programs
// which are not DPI-aware (as Windows does) shows the lens enlarged and has
// it read scaled coordinates, so the tests above would fail. Where the
// platform does not scale, or on a monitor at 100 %, there is nothing to
// show.
TEST(WithoutTheManifest, TheLensIsNotTrueToTheScreenWhereThePlatformScales)
{
    DeclareDpiAware();
    if (MonitorDpi() == 96)
        GTEST_SKIP() << "on a monitor at 100 % nothing is scaled";
    const ScreenCase* display = ThisScreen();
    ASSERT_NE(nullptr, display) << "no numbers worked out for this screen";

    StartedProcess backdrop = {};
    ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop));
    std::string directory = MakeRunDirectory();
    ASSERT_TRUE(PrepareRunDirectory(directory, SettingsText(kBuiltInSettings).c_str()));
    ASSERT_TRUE(CopyFileA(WindowsPath(KESTRUM_WITHOUT_MANIFEST_EXE).c_str(),
                          (directory + "Kestrum.exe").c_str(), FALSE));
    StartedProcess lens = {};
    ASSERT_TRUE(StartKestrumIn(directory, &lens));
    ASSERT_TRUE(WaitForPaintedFrame(lens.window));
    RECT rect = WindowRect(lens.window);
    if (rect.right - rect.left == 160) {
        EndTestSession();
        GTEST_SKIP() << "this platform does not scale programs that are not DPI-aware";
    }
    ClipboardText clipboard;
    ASSERT_TRUE(BringToForeground(lens.window));
    ASSERT_TRUE(CopyFromLens(&clipboard));
    EXPECT_NE(display->start.left, rect.left);
    EXPECT_NE(display->startColor, clipboard.text)
        << "scaled, the lens still copied the true screen pixel";
    EndTestSession();
}

// ---------------------------------------------------------------- the close mark

// However the box's font has grown the box, a press on any black pixel of
// the close mark closes it.
class CloseMarkPixelTest : public DisplayTest, public ::testing::WithParamInterface<POINT> {};

TEST_P(CloseMarkPixelTest, PressClosesTheAboutBox)
{
    OpenAboutBoxAtTheLens();
    ASSERT_FALSE(HasFatalFailure());
    RECT mark = WindowRect(AboutControlOf(box, CloseMark));
    MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&mark), 2);
    RECT client;
    ASSERT_TRUE(GetClientRect(box, &client));
    std::printf("About box: client width %ld, close mark (%ld, %ld)-(%ld, %ld)\n", client.right,
                mark.left, mark.top, mark.right, mark.bottom);
    POINT at = {mark.left + GetParam().x, mark.top + GetParam().y};
    ClientToScreen(box, &at);
    ASSERT_EQ(RGB(0, 0, 0), ScreenColorAt(at.x, at.y)) << "not a black pixel of the mark";
    ExpectPress(at, true);
}

INSTANTIATE_TEST_SUITE_P(BlackPixels, CloseMarkPixelTest,
                         ::testing::ValuesIn(kCloseMarkBlackPixels),
                         [](const ::testing::TestParamInfo<POINT>& info) {
                             return "Column" + std::to_string(info.param.x) + "Row" +
                                    std::to_string(info.param.y);
                         });

// ---------------------------------------------------------------- other presses

struct BoxPress {
    const char* name;
    bool fromRight;       // x counted from A, the client width
    int x;
    int y;
    int control;          // an AboutControl whose centre is pressed instead; -1: none
    bool closes;          // else the press drags the box
};

void PrintTo(const BoxPress& press, std::ostream* out)
{
    *out << press.name;
}

class BoxPressTest : public DisplayTest, public ::testing::WithParamInterface<BoxPress> {};

TEST_P(BoxPressTest, ClosesInTheCornerAndDragsFromTheText)
{
    const BoxPress& press = GetParam();
    OpenAboutBoxAtTheLens();
    ASSERT_FALSE(HasFatalFailure());
    POINT at = {};
    if (press.control >= 0) {
        RECT rect = WindowRect(AboutControlOf(box, static_cast<AboutControl>(press.control)));
        ASSERT_LT(rect.left, rect.right);
        at = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    } else {
        RECT client;
        ASSERT_TRUE(GetClientRect(box, &client));
        at = {press.fromRight ? client.right + press.x : press.x, press.y};
        ClientToScreen(box, &at);
    }
    ExpectPress(at, press.closes);
}

// The corner presses hold at every scaling as at 100 %.
const BoxPress kBoxPresses[] = {
    {"CornerLeftTop", true, -10, 0, -1, true},
    {"CornerRightTop", true, -1, 0, -1, true},
    {"CornerRightBottom", true, -1, 9, -1, true},
    {"LeftOfTheCorner", true, -11, 0, -1, false},
    {"BelowTheCorner", true, -1, 10, -1, false},
    {"BoxTopLeft", false, 0, 0, -1, false},
    {"OnTheIcon", false, 0, 0, IconControl, false},
    {"OnTheVersionLine", false, 0, 0, VersionLine, false},
    {"OnTheCreditLine", false, 0, 0, CreditLine, false},
    {"OnTheContactLine", false, 0, 0, ContactLine, false},
};

INSTANTIATE_TEST_SUITE_P(Presses, BoxPressTest, ::testing::ValuesIn(kBoxPresses),
                         [](const ::testing::TestParamInfo<BoxPress>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
