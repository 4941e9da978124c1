// Kestrum command tests - the keyboard, end to end: zoom keys judged by the
// frame on the screen, keys that must do nothing, and the arrow-key nudge.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/test_support.h"

namespace {

const LensPoint kStartPosition = {432, 304};  // defaults on 1024 x 768

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop)); }
    void TearDown() override { EndTestSession(); }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
};

// Whether the lens shows, right now, the frame for `settings` magnifying
// `snapshot`.
FrameComparison CompareShownFrame(HWND lens, const ScreenPicture& snapshot,
                                  const LensSettingsRecord& settings)
{
    return CompareLensFrame(CaptureScreenRect(WindowRect(lens)), snapshot, settings,
                            WindowPosition(lens), lens);
}

// ---------------------------------------------------------------- zoom keys

struct ZoomKeyCase {
    const char* name;
    LensSettingsRecord settings;
    std::vector<KeyStroke> keys;
    int32_t zoom;  // after the keys
};

void PrintTo(const ZoomKeyCase& zoomCase, std::ostream* out)
{
    *out << zoomCase.name;
}

class ZoomKeyTest : public KeysTest, public ::testing::WithParamInterface<ZoomKeyCase> {};

TEST_P(ZoomKeyTest, FrameShowsTheNewZoom)
{
    const ZoomKeyCase& zoomCase = GetParam();
    ASSERT_TRUE(StartLensWithKeyboard(zoomCase.settings, &lens));
    LensPoint start = WindowPosition(lens.window);
    ScreenPicture startUp = BackdropPicture(BackdropOptions());
    LensSettingsRecord zoomed = WithZoom(zoomCase.settings, zoomCase.zoom);
    ASSERT_EQ(0, WaitForLensFrame(lens.window, startUp, zoomCase.settings).badBlocks);
    ASSERT_GT(CompareShownFrame(lens.window, startUp, zoomed).badBlocks, 0)
        << "the first frame already looks like the new zoom";

    TypeKeys(zoomCase.keys);
    FrameComparison frame = WaitForLensFrame(lens.window, startUp, zoomed);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    // Nothing more comes of those keys once every key sent is handled.
    ASSERT_TRUE(WaitForInputHandled());
    FrameComparison settled = CompareShownFrame(lens.window, startUp, zoomed);
    EXPECT_EQ(0, settled.badBlocks) << settled.firstBad;
    EXPECT_EQ(start.x, WindowPosition(lens.window).x);
    EXPECT_EQ(start.y, WindowPosition(lens.window).y);
}

const LensSettingsRecord kSize101Zoom5 = {101, 5, 0, 1, 1, 1, 1};

const ZoomKeyCase kZoomKeyCases[] = {
    {"CtrlZ", kBuiltInSettings, {{'Z', CtrlModifier, 1}}, 9},
    {"ShiftZ", kBuiltInSettings, {{'Z', ShiftModifier, 1}}, 7},
    {"CtrlShiftZ", kBuiltInSettings, {{'Z', CtrlModifier | ShiftModifier, 1}}, 9},
    {"CtrlZTwice", kBuiltInSettings, {{'Z', CtrlModifier, 1}, {'Z', CtrlModifier, 1}}, 10},
    {"CtrlZHeldForThreeRepeats", kBuiltInSettings, {{'Z', CtrlModifier, 3}}, 11},
    {"ShiftZHeldPastOne", WithZoom(kBuiltInSettings, 3), {{'Z', ShiftModifier, 5}}, 1},
    {"CtrlZHeldPastSize", {16, 14, 0, 1, 1, 1, 1}, {{'Z', CtrlModifier, 4}}, 16},
    {"CtrlZAtSize101", kSize101Zoom5, {{'Z', CtrlModifier, 1}}, 6},
    {"ShiftZAtSize101", kSize101Zoom5, {{'Z', ShiftModifier, 1}}, 4},
};

INSTANTIATE_TEST_SUITE_P(Keys, ZoomKeyTest, ::testing::ValuesIn(kZoomKeyCases),
                         [](const ::testing::TestParamInfo<ZoomKeyCase>& info) {
                             return std::string(info.param.name);
                         });

// The zoom the keys leave is not saved: neither the keys nor the exit after
// them touch the settings file.
TEST_F(KeysTest, ZoomKeysAndTheExitAfterThemLeaveTheSettingsFileAsItWas)
{
    std::string directory;
    ASSERT_TRUE(StartLensWithKeyboard(kBuiltInSettings, &lens, &directory));
    std::string before;
    ASSERT_TRUE(ReadWholeFile(directory + "Brelix.ini", &before));

    TypeKeys({{'Z', CtrlModifier, 3}, {'Z', ShiftModifier, 1}});
    FrameComparison frame = WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()),
                                             WithZoom(kBuiltInSettings, 10));
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    DWORD exitCode = 1;
    ASSERT_TRUE(CloseAndWaitForExit(lens, &exitCode));
    std::string after;
    ASSERT_TRUE(ReadWholeFile(directory + "Brelix.ini", &after));
    EXPECT_EQ(before, after);
}

// ---------------------------------------------------------------- zoom limits

struct ZoomLimitCase {
    const char* name;
    LensSettingsRecord settings;  // the zoom at its limit; no crosshair over the middle
    KeyStroke key;
};

void PrintTo(const ZoomLimitCase& limitCase, std::ostream* out)
{
    *out << limitCase.name;
}

class ZoomLimitTest : public KeysTest, public ::testing::WithParamInterface<ZoomLimitCase> {};

const COLORREF kCoverColor = RGB(10, 200, 30);  // not in the backdrop's pattern

// The lens's paints since the probe came; -1 when the probe does not answer.
int PaintsOf(const StartedProcess& lens, const LensProbe& probe)
{
    ProcessObjectCounts counts;
    std::string failure;
    return CountObjectsOf(lens, probe, &counts, &failure) ? counts.paints : -1;
}

// The zoom stays and the lens is still repainted at once. The repaint is
// seen through a fresh capture: a window of the test's comes up over the
// lens's middle, and the lens lets the activation go to a window away from it
// and gets it back, which releases its snapshot, so that only a paint taking
// a new snapshot shows the cover. A paint while the activation comes back,
// of what the restacking uncovered for a moment, would take that snapshot
// before the key: the probe counts the paints, and the activation goes away
// and back again until none came.
TEST_P(ZoomLimitTest, ZoomStaysAndTheLensIsRepainted)
{
    const ZoomLimitCase& limitCase = GetParam();
    int32_t S = limitCase.settings.size;
    ASSERT_TRUE(StartLensWithKeyboard(limitCase.settings, &lens));
    ASSERT_EQ(0, WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()),
                                  limitCase.settings).badBlocks);
    ClipboardText first;
    ASSERT_TRUE(CopyFromLens(&first));
    LensProbe probe = {};
    std::string failure;
    ASSERT_TRUE(AttachLensProbe(lens, &probe, &failure)) << failure;

    POINT middle = ScreenPointOf(lens.window, S / 2, S / 2);
    HWND cover = OpenTestWindow({middle.x - 10, middle.y - 10, middle.x + 10, middle.y + 10},
                                kCoverColor);
    ASSERT_NE(nullptr, cover);
    SetWindowPos(cover, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND away = OpenTestWindow({0, 0, 20, 20}, kCoverColor);
    ASSERT_NE(nullptr, away);
    int paintsBefore = -1;
    int paintsAfter = -1;
    ASSERT_TRUE(WaitUntil([&] {
        if (paintsBefore >= 0)
            std::printf("the lens painted (%d to %d) while it took the activation back: "
                        "away and back again\n", paintsBefore, paintsAfter);
        paintsBefore = PaintsOf(lens, probe);
        // The test's own windows reach the display once the platform flushes them.
        bool ready = TakeActivationFrom(lens.window, away) && BringToForeground(lens.window) &&
                     WaitForPaintedFrame(lens.window) &&
                     WaitUntil([&] { return ScreenColorAt(middle.x, middle.y) == kCoverColor; });
        paintsAfter = PaintsOf(lens, probe);
        return ready && paintsBefore >= 0 && paintsAfter == paintsBefore;
    })) << "the lens painted every time it took the activation back, or the cover did not show";
    ASSERT_EQ(lens.window, GetForegroundWindow()) << "the covering window took the activation";
    ClipboardText stale;
    ASSERT_TRUE(CopyFromLens(&stale));
    ASSERT_EQ(first.text, stale.text) << "the lens painted before the key";
    ScreenPicture screen = CaptureScreenRect(
        {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});

    LONG keyDowns = probe.shared->keyDowns;
    TypeKeys({limitCase.key});
    ASSERT_TRUE(WaitUntil([&] {
        return probe.shared->keyDowns > keyDowns && probe.shared->lastKeyDown == 'Z';
    })) << KeyDownsText(probe);
    FrameComparison frame = WaitForLensFrame(lens.window, screen, limitCase.settings);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad << "; " << KeyDownsText(probe);
    DetachLensProbe(&probe);
    ClipboardText repainted;
    ASSERT_TRUE(CopyFromLens(&repainted));
    EXPECT_EQ(ExpectedColorText(kCoverColor), repainted.text);
}

const ZoomLimitCase kZoomLimitCases[] = {
    {"CtrlZAtZoomEqualToSize", {160, 160, 0, 1, 1, 0, 1}, {'Z', CtrlModifier, 1}},
    {"ShiftZAtZoomOne", {160, 1, 0, 1, 1, 0, 1}, {'Z', ShiftModifier, 1}},
};

INSTANTIATE_TEST_SUITE_P(Keys, ZoomLimitTest, ::testing::ValuesIn(kZoomLimitCases),
                         [](const ::testing::TestParamInfo<ZoomLimitCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- keys that do nothing

struct IgnoredKeyCase {
    const char* name;
    std::vector<KeyStroke> keys;
};

void PrintTo(const IgnoredKeyCase& ignoredCase, std::ostream* out)
{
    *out << ignoredCase.name;
}

class IgnoredKeyTest : public KeysTest, public ::testing::WithParamInterface<IgnoredKeyCase> {};

// No zoom, no move, no copy. Ctrl+Z follows the keys: the frame shows zoom 9
// only when they left the zoom at 8, and once it does they have been handled.
TEST_P(IgnoredKeyTest, ChangesNothing)
{
    ASSERT_TRUE(StartLensWithKeyboard(kBuiltInSettings, &lens));
    ScreenPicture startUp = BackdropPicture(BackdropOptions());
    ASSERT_EQ(0, WaitForLensFrame(lens.window, startUp, kBuiltInSettings).badBlocks);
    ASSERT_TRUE(PutClipboardText("before"));
    DWORD sequence = ClipboardSequence();

    TypeKeys(GetParam().keys);
    TapKey('Z', CtrlModifier);
    FrameComparison frame = WaitForLensFrame(lens.window, startUp, WithZoom(kBuiltInSettings, 9));
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    EXPECT_EQ(kStartPosition.x, WindowPosition(lens.window).x);
    EXPECT_EQ(kStartPosition.y, WindowPosition(lens.window).y);
    EXPECT_EQ(sequence, ClipboardSequence());
    ClipboardText clipboard;
    ASSERT_TRUE(ReadClipboardText(&clipboard));
    EXPECT_EQ("before", clipboard.text);
}

const IgnoredKeyCase kIgnoredKeyCases[] = {
    {"ZAlone", {{'Z', NoModifier, 1}}},
    {"CAlone", {{'C', NoModifier, 1}}},
    {"ShiftC", {{'C', ShiftModifier, 1}}},
    {"AltZ", {{'Z', AltModifier, 1}}},
    {"AltC", {{'C', AltModifier, 1}}},
    {"AltLeft", {{VK_LEFT, AltModifier, 1}}},
    {"AltUp", {{VK_UP, AltModifier, 1}}},
    {"AltRight", {{VK_RIGHT, AltModifier, 1}}},
    {"AltDown", {{VK_DOWN, AltModifier, 1}}},
    {"OtherKeysWithCtrl", {{'X', CtrlModifier, 1}, {'V', CtrlModifier, 1}, {'A', CtrlModifier, 1}}},
    {"OtherKeys", {{VK_SPACE, NoModifier, 1}, {VK_ESCAPE, NoModifier, 1}, {VK_HOME, NoModifier, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Keys, IgnoredKeyTest, ::testing::ValuesIn(kIgnoredKeyCases),
                         [](const ::testing::TestParamInfo<IgnoredKeyCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- nudges

struct NudgeCase {
    const char* name;
    LensPoint from;
    KeyStroke key;
    LensPoint to;
};

// One lens through every row: each row puts it at `from` as another program
// would, types the key and, once every key sent is handled, waits for it to
// stand at `to`; a lens that never gets there fails, saying where it stands.
void RunNudges(HWND lens, const NudgeCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const NudgeCase& nudge = cases[i];
        SCOPED_TRACE(nudge.name);
        MoveWindowTo(lens, nudge.from.x, nudge.from.y);
        ASSERT_TRUE(WaitForPosition(lens, nudge.from));
        TypeKeys({nudge.key});
        ASSERT_TRUE(WaitForInputHandled());
        if (!WaitForPosition(lens, nudge.to)) {
            LensPoint now = WindowPosition(lens);
            ADD_FAILURE() << "the lens stands at (" << now.x << ", " << now.y << "), not at ("
                          << nudge.to.x << ", " << nudge.to.y << ")";
        }
    }
}

const NudgeCase kModifiedNudges[] = {
    {"Left", {432, 304}, {VK_LEFT, NoModifier, 1}, {431, 304}},
    {"Right", {432, 304}, {VK_RIGHT, NoModifier, 1}, {433, 304}},
    {"Up", {432, 304}, {VK_UP, NoModifier, 1}, {432, 303}},
    {"Down", {432, 304}, {VK_DOWN, NoModifier, 1}, {432, 305}},
    {"CtrlLeft", {432, 304}, {VK_LEFT, CtrlModifier, 1}, {431, 304}},
    {"CtrlRight", {432, 304}, {VK_RIGHT, CtrlModifier, 1}, {433, 304}},
    {"CtrlUp", {432, 304}, {VK_UP, CtrlModifier, 1}, {432, 303}},
    {"CtrlDown", {432, 304}, {VK_DOWN, CtrlModifier, 1}, {432, 305}},
    {"ShiftLeft", {432, 304}, {VK_LEFT, ShiftModifier, 1}, {431, 304}},
    {"ShiftRight", {432, 304}, {VK_RIGHT, ShiftModifier, 1}, {433, 304}},
    {"ShiftUp", {432, 304}, {VK_UP, ShiftModifier, 1}, {432, 303}},
    {"ShiftDown", {432, 304}, {VK_DOWN, ShiftModifier, 1}, {432, 305}},
    {"CtrlShiftLeft", {432, 304}, {VK_LEFT, CtrlModifier | ShiftModifier, 1}, {431, 304}},
    {"CtrlShiftRight", {432, 304}, {VK_RIGHT, CtrlModifier | ShiftModifier, 1}, {433, 304}},
    {"CtrlShiftUp", {432, 304}, {VK_UP, CtrlModifier | ShiftModifier, 1}, {432, 303}},
    {"CtrlShiftDown", {432, 304}, {VK_DOWN, CtrlModifier | ShiftModifier, 1}, {432, 305}},
};

TEST_F(KeysTest, ArrowsMoveOnePixelWithOrWithoutCtrlAndShift)
{
    ASSERT_TRUE(StartLensWithKeyboard(kBuiltInSettings, &lens));
    RunNudges(lens.window, kModifiedNudges, sizeof kModifiedNudges / sizeof kModifiedNudges[0]);
}

// A held key repeats its key-down: one pixel for each.
const NudgeCase kHeldNudges[] = {
    {"LeftFiveRepeats", {432, 304}, {VK_LEFT, NoModifier, 5}, {427, 304}},
    {"ShiftDownSevenRepeats", {432, 304}, {VK_DOWN, ShiftModifier, 7}, {432, 311}},
    {"UpTwelveRepeats", {500, 300}, {VK_UP, NoModifier, 12}, {500, 288}},
    {"RightPastTheBound", {945, 10}, {VK_RIGHT, NoModifier, 6}, {948, 10}},
};

TEST_F(KeysTest, HeldArrowMovesOnePixelPerRepeat)
{
    ASSERT_TRUE(StartLensWithKeyboard(kBuiltInSettings, &lens));
    RunNudges(lens.window, kHeldNudges, sizeof kHeldNudges / sizeof kHeldNudges[0]);
}

// Bounds at the defaults on 1024 x 768: left and top -76 ... 948 and 692.
// A lens beyond them on either axis comes inside on both with any arrow.
// The places beyond keep a corner of the lens on the screen: Wine's X11
// driver unmaps a window moved wholly off the screen and then waits two
// seconds for a window manager to confirm it, and there is none on Xvfb.
const NudgeCase kBoundNudges[] = {
    {"LeftAtTheLeftBound", {-76, 0}, {VK_LEFT, NoModifier, 1}, {-76, 0}},
    {"UpAtTheTopBound", {0, -76}, {VK_UP, NoModifier, 1}, {0, -76}},
    {"RightAtTheRightBound", {948, 300}, {VK_RIGHT, NoModifier, 1}, {948, 300}},
    {"DownAtTheBottomRightCorner", {948, 692}, {VK_DOWN, NoModifier, 1}, {948, 692}},
    {"UpFromBeyondBothLowerBounds", {-150, -140}, {VK_UP, NoModifier, 1}, {-76, -76}},
    {"RightFromBeyondBothLowerBounds", {-140, -150}, {VK_RIGHT, NoModifier, 1}, {-76, -76}},
    {"UpFromBeyondTheRightBound", {1014, 300}, {VK_UP, NoModifier, 1}, {948, 299}},
    {"LeftFromBeyondBothUpperBounds", {1010, 758}, {VK_LEFT, NoModifier, 1}, {948, 692}},
    {"DownFromBeyondTheBottomBound", {100, 700}, {VK_DOWN, NoModifier, 1}, {100, 692}},
};

TEST_F(KeysTest, ArrowBringsTheLensInsideTheNudgeBounds)
{
    ASSERT_TRUE(StartLensWithKeyboard(kBuiltInSettings, &lens));
    RunNudges(lens.window, kBoundNudges, sizeof kBoundNudges / sizeof kBoundNudges[0]);
}

// A nudge moves the lens over the start-up snapshot: the frame at the new
// place magnifies it there.
TEST_F(KeysTest, FrameAfterNudgesMagnifiesTheSnapshotAtTheNewPlace)
{
    ASSERT_TRUE(StartLensWithKeyboard(kBuiltInSettings, &lens));
    ScreenPicture startUp = BackdropPicture(BackdropOptions());
    ASSERT_EQ(0, WaitForLensFrame(lens.window, startUp, kBuiltInSettings).badBlocks);
    TypeKeys({{VK_RIGHT, NoModifier, 3}, {VK_DOWN, NoModifier, 2}});
    ASSERT_TRUE(WaitForPosition(lens.window, {435, 306}));
    FrameComparison frame = WaitForLensFrame(lens.window, startUp, kBuiltInSettings);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
}

}  // namespace
