// Kestrum end-to-end tests - the lens window: where it starts, its shape,
// style and class, the frames it shows over the backdrop, its still
// snapshot, and how it ends.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

// Overlays off: every frame pixel is a magnified snapshot pixel.
constexpr LensSettingsRecord kBareLens = {160, 8, 0, 1, 0, 0, 0};

class LensWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop)); }
    void TearDown() override { EndTestSession(); }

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
    // Another process may see the region only a moment after the window.
    ASSERT_TRUE(WaitUntil([&] { return WindowRegionBox(lens.window, &box) == place.round; }))
        << (place.round ? "the round lens has no region" : "the square lens has a region");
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

// ---------------------------------------------------------------- window and class

TEST_F(LensWindowTest, IsABorderlessPopupThatIsNotTopmost)
{
    ASSERT_TRUE(StartKestrum(nullptr, &lens));
    LONG style = GetWindowLongA(lens.window, GWL_STYLE);
    // The platform adds WS_CLIPSIBLINGS to every top-level window.
    EXPECT_EQ(static_cast<LONG>(WS_POPUP | WS_VISIBLE), style & ~WS_CLIPSIBLINGS) << std::hex << style;
    LONG exStyle = GetWindowLongA(lens.window, GWL_EXSTYLE);
    EXPECT_EQ(0, exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(0, exStyle) << std::hex << exStyle;
    EXPECT_EQ(nullptr, GetParent(lens.window));
    EXPECT_EQ(nullptr, GetWindow(lens.window, GW_OWNER));
    char title[32] = "";
    GetWindowTextA(lens.window, title, sizeof title);
    EXPECT_STREQ("Kestrum", title);
}

TEST_F(LensWindowTest, ClassAsksForDoubleClicksAndNoExtraBytes)
{
    ASSERT_TRUE(StartKestrum(nullptr, &lens));
    char className[32] = "";
    GetClassNameA(lens.window, className, sizeof className);
    EXPECT_STREQ("Brelix Window", className);
    EXPECT_EQ(static_cast<DWORD>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS),
              GetClassLongA(lens.window, GCL_STYLE));
    EXPECT_EQ(0u, GetClassLongA(lens.window, GCL_CBCLSEXTRA));
    EXPECT_EQ(0u, GetClassLongA(lens.window, GCL_CBWNDEXTRA));
}

// ---------------------------------------------------------------- first frame

struct FirstFrameCase {
    const char* name;
    LensSettingsRecord settings;
    // A frame pixel off every overlay and the screen pixel it magnifies,
    // worked out by hand; x -1: none.
    POINT framePixel;
    POINT screenPixel;
};

void PrintTo(const FirstFrameCase& frame, std::ostream* out)
{
    *out << frame.name;
}

class FirstFrameTest : public LensWindowTest,
                       public ::testing::WithParamInterface<FirstFrameCase> {};

// The first paint captures the screen before the lens has painted, so the
// first frame magnifies the backdrop under the lens's centre.
TEST_P(FirstFrameTest, MagnifiesTheBackdropUnderTheLens)
{
    const LensSettingsRecord& settings = GetParam().settings;
    ASSERT_TRUE(StartKestrum(SettingsText(settings).c_str(), &lens));
    FrameComparison frame =
        WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()), settings);
    int32_t n = settings.size / settings.zoom;
    // All blocks but those the round region cuts off wholly.
    EXPECT_GT(frame.blocks, n * n * 3 / 4);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    const FirstFrameCase& pinned = GetParam();
    if (pinned.framePixel.x >= 0) {
        RECT rect = WindowRect(lens.window);
        EXPECT_EQ(BackdropColor(pinned.screenPixel.x, pinned.screenPixel.y),
                  ScreenColorAt(rect.left + pinned.framePixel.x, rect.top + pinned.framePixel.y));
    }
}

const FirstFrameCase kFirstFrameCases[] = {
    // Source square (502, 374): block (10, 10) is frame 80..87, grid on 80, crosshair on 84.
    {"BuiltIn", kBuiltInSettings, {81, 81}, {512, 384}},
    // 20 pixels from (502, 374) stretched to 101: frame 48 lies within pixel 9.
    {"Size101Zoom5", {101, 5, 0, 1, 1, 1, 1}, {48, 48}, {511, 383}},
    // Blocks of 7 and 8, the grid off the block borders.
    {"Zoom7", {160, 7, 0, 1, 1, 1, 1}, {-1, -1}, {}},
    // One to one, no grid: frame (100, 100) is screen (532, 404).
    {"Zoom1", {160, 1, 0, 1, 1, 1, 1}, {100, 100}, {532, 404}},
    {"SquareWithEdge", {160, 8, 1, 0, 1, 1, 0}, {-1, -1}, {}},
    {"RoundEdgeBare", {120, 4, 1, 1, 0, 0, 0}, {-1, -1}, {}},
};

INSTANTIATE_TEST_SUITE_P(Settings, FirstFrameTest, ::testing::ValuesIn(kFirstFrameCases),
                         [](const ::testing::TestParamInfo<FirstFrameCase>& info) {
                             return std::string(info.param.name);
                         });

struct LensMove {
    int left;
    int top;
};

// Each frame after a move magnifies the backdrop from the snapshot taken at
// start-up: also where the source square lies inside the lens's first place,
// which the snapshot holds as the backdrop, the window not yet painted.
TEST_F(LensWindowTest, FramesAfterMovesMagnifyTheStartUpSnapshot)
{
    ASSERT_TRUE(StartKestrum(SettingsText(kBareLens).c_str(), &lens));
    ScreenPicture backdropPicture = BackdropPicture(BackdropOptions());
    const LensMove moves[] = {{100, 120}, {462, 334}, {-40, 600}, {900, 650}, {432, 304}};
    for (const LensMove& move : moves) {
        MoveWindowTo(lens.window, move.left, move.top);
        ASSERT_TRUE(WaitUntil([&] {
            RECT rect = WindowRect(lens.window);
            return rect.left == move.left && rect.top == move.top;
        }));
        FrameComparison frame = WaitForLensFrame(lens.window, backdropPicture, kBareLens);
        // Off the screen nothing can be judged: at least most of the lens.
        EXPECT_GT(frame.blocks, 200) << "at " << move.left << "," << move.top;
        EXPECT_EQ(0, frame.badBlocks) << "at " << move.left << "," << move.top << ": "
                                      << frame.firstBad;
    }
}

// The snapshot is still: the backdrop changes after start-up, and neither
// moves nor a plain repaint show it. Losing activation keeps the frame as
// it is, and the next paint captures the screen anew: the lens's own first
// frame and the change with it.
TEST_F(LensWindowTest, SnapshotStaysUntilActivationIsLostAndTheNextPaint)
{
    const LensMove start = {432, 304};
    const LensMove overPatch = {100, 100};        // source square (170, 170), 20 x 20
    const RECT patch = {150, 150, 210, 210};      // its top-left stays uncovered at start
    const RECT elsewhere = {960, 700, 1000, 740}; // takes activation; in no source square
    ASSERT_TRUE(StartKestrum(SettingsText(kBareLens).c_str(), &lens));
    ScreenPicture startUp = BackdropPicture(BackdropOptions());
    ASSERT_EQ(0, WaitForLensFrame(lens.window, startUp, kBareLens).badBlocks);
    ASSERT_TRUE(ShowBackdropPatch(backdrop, patch));

    MoveWindowTo(lens.window, overPatch.left, overPatch.top);
    FrameComparison moved = WaitForLensFrame(lens.window, startUp, kBareLens);
    EXPECT_EQ(0, moved.badBlocks) << "after the move: " << moved.firstBad;
    ASSERT_TRUE(RepaintAndWait(lens.window));
    FrameComparison repainted = CompareLensFrame(CaptureScreenRect(WindowRect(lens.window)),
                                                 startUp, kBareLens, WindowPosition(lens.window),
                                                 lens.window);
    EXPECT_EQ(0, repainted.badBlocks) << "after a repaint: " << repainted.firstBad;

    MoveWindowTo(lens.window, start.left, start.top);
    ASSERT_EQ(0, WaitForLensFrame(lens.window, startUp, kBareLens).badBlocks);
    ScreenPicture lastFrame = CaptureScreenRect(WindowRect(lens.window));

    HWND other = OpenTestWindow(elsewhere, RGB(10, 200, 30));
    ASSERT_NE(nullptr, other);
    ASSERT_TRUE(BringToForeground(other));
    EXPECT_NE(lens.window, GetForegroundWindow());
    ASSERT_TRUE(WaitForPaintedFrame(lens.window));
    EXPECT_TRUE(CaptureScreenRect(WindowRect(lens.window)).colors == lastFrame.colors)
        << "losing activation changed the frame";

    // What the screen showed at the next paint: the backdrop with the patch,
    // the lens's last frame and the window that took activation.
    ScreenPicture recaptured = BackdropPicture(BackdropOptions());
    PastePicture(&recaptured, CaptureScreenRect(patch));
    PastePicture(&recaptured, lastFrame);
    PastePicture(&recaptured, CaptureScreenRect(elsewhere));
    ASSERT_TRUE(RepaintAndWait(lens.window));
    FrameComparison anew = WaitForLensFrame(lens.window, recaptured, kBareLens);
    EXPECT_EQ(0, anew.badBlocks) << "the paint after losing activation: " << anew.firstBad;

    MoveWindowTo(lens.window, overPatch.left, overPatch.top);
    FrameComparison patchShown = WaitForLensFrame(lens.window, recaptured, kBareLens);
    EXPECT_EQ(0, patchShown.badBlocks) << "over the patch: " << patchShown.firstBad;
    EXPECT_EQ(kDefaultPatchColor, ScreenColorAt(overPatch.left + 80, overPatch.top + 80));
}

// ---------------------------------------------------------------- ending

class CloseRequestTest : public LensWindowTest, public ::testing::WithParamInterface<bool> {};

// Active, the lens still holds its snapshot when it is destroyed; after
// losing activation it has released it already.
TEST_P(CloseRequestTest, EndsTheProcessWithExitCodeZero)
{
    ASSERT_TRUE(StartKestrum(nullptr, &lens));
    if (GetParam()) {
        HWND other = OpenTestWindow({960, 700, 1000, 740}, RGB(10, 200, 30));
        ASSERT_NE(nullptr, other);
        ASSERT_TRUE(BringToForeground(other));
        ASSERT_TRUE(WaitForPaintedFrame(lens.window));
    }
    DWORD exitCode = 1;
    ASSERT_TRUE(CloseAndWaitForExit(lens, &exitCode));
    EXPECT_EQ(0u, exitCode);
    EXPECT_FALSE(IsWindow(lens.window));
}

INSTANTIATE_TEST_SUITE_P(Activation, CloseRequestTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AfterLosingActivation" : "WhileActive");
                         });

TEST_F(LensWindowTest, FirstRunWritesTheBuiltInSettingsAndExitLeavesThem)
{
    std::string directory;
    ASSERT_TRUE(StartKestrum(nullptr, &lens, &directory));
    std::string written;
    ASSERT_TRUE(ReadWholeFile(directory + "Brelix.ini", &written));
    EXPECT_EQ(SettingsText(kBuiltInSettings), written);
    DWORD exitCode = 1;
    ASSERT_TRUE(CloseAndWaitForExit(lens, &exitCode));
    EXPECT_EQ(0u, exitCode);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(directory + "Brelix.ini", &after));
    EXPECT_EQ(written, after);
}

TEST_F(LensWindowTest, ShowStateGivenAtStartGovernsTheFirstShowing)
{
    std::string directory = MakeRunDirectory();
    ASSERT_TRUE(PrepareRunDirectory(directory, nullptr));
    ASSERT_TRUE(StartKestrumIn(directory, &lens, SW_SHOWMINNOACTIVE));
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(lens.window) != 0; }))
        << "started minimised, the lens is not";
}

TEST_F(LensWindowTest, TwoStartsGiveTwoIndependentLenses)
{
    std::string directory = MakeRunDirectory();
    ASSERT_TRUE(PrepareRunDirectory(directory, nullptr));
    StartedProcess first = {};
    StartedProcess second = {};
    ASSERT_TRUE(StartKestrumIn(directory, &first));
    ASSERT_TRUE(WaitForPaintedFrame(first.window));
    ASSERT_TRUE(StartKestrumIn(directory, &second));
    ASSERT_TRUE(WaitForPaintedFrame(second.window));
    EXPECT_NE(first.processId, second.processId);
    EXPECT_NE(first.window, second.window);
    EXPECT_EQ(WindowPosition(first.window).x, WindowPosition(second.window).x);
    EXPECT_EQ(WindowPosition(first.window).y, WindowPosition(second.window).y);

    DWORD exitCode = 1;
    ASSERT_TRUE(CloseAndWaitForExit(first, &exitCode));
    EXPECT_EQ(0u, exitCode);
    EXPECT_TRUE(IsRunning(second));
    EXPECT_TRUE(IsWindow(second.window));
    DWORD_PTR answer = 0;
    EXPECT_NE(0, SendMessageTimeoutA(second.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));

    ASSERT_TRUE(CloseAndWaitForExit(second, &exitCode));
    EXPECT_EQ(0u, exitCode);
}

}  // namespace
