// Kestrum tests - what the test support relies on from the platform:
// pointer moves land on the pixel asked for, keys and clicks reach the
// foreground window with their modifiers, the clipboard carries text; and
// what the frame comparison must reject, and when it must not judge.
#include <gtest/gtest.h>

#include <windowsx.h>

#include <vector>

#include "tests/support/test_support.h"

namespace {

struct SeenMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool ctrl;
    bool shift;
};

std::vector<SeenMessage> seen;  // input messages the recording window got
WNDPROC plainProc;              // the test window's own procedure

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool input = (message >= WM_KEYFIRST && message <= WM_KEYLAST && message != WM_CHAR &&
                  message != WM_SYSCHAR) ||
                 (message >= WM_LBUTTONDOWN && message <= WM_RBUTTONDBLCLK);
    if (input)
        seen.push_back({message, wParam, lParam, GetKeyState(VK_CONTROL) < 0,
                        GetKeyState(VK_SHIFT) < 0});
    return CallWindowProcA(plainProc, hwnd, message, wParam, lParam);
}

// The recorded messages of one kind.
template <typename Kind>
std::vector<SeenMessage> SeenOf(Kind kind)
{
    std::vector<SeenMessage> of;
    for (const SeenMessage& message : seen)
        if (kind(message))
            of.push_back(message);
    return of;
}

bool IsKey(const SeenMessage& message, WPARAM key)
{
    return message.wParam == key && message.message >= WM_KEYDOWN && message.message <= WM_SYSKEYUP;
}

bool IsKeyDown(const SeenMessage& message)
{
    return message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
}

bool IsButton(const SeenMessage& message)
{
    return message.message >= WM_LBUTTONDOWN && message.message <= WM_RBUTTONDBLCLK;
}

class SupportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = OpenTestWindow(kPlace, RGB(40, 40, 200));
        ASSERT_NE(nullptr, window);
        plainProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc)));
        ASSERT_TRUE(BringToForeground(window));
        // What an earlier test sent and this process has not yet handled
        // would reach the new window first.
        ASSERT_TRUE(WaitUntil([] {
            PumpMessages();
            return GetQueueStatus(QS_ALLINPUT) == 0;
        }));
        seen.clear();
    }
    void TearDown() override { EndTestSession(); }

    // Waits until `count` messages of a kind have arrived.
    template <typename Kind>
    bool WaitForMessages(size_t count, Kind kind)
    {
        return WaitUntil([&] { return SeenOf(kind).size() >= count; }, 5000);
    }

    static constexpr RECT kPlace = {300, 200, 500, 400};
    HWND window = nullptr;
};

TEST_F(SupportTest, PointerLandsOnThePixelAskedFor)
{
    const POINT targets[] = {{0, 0}, {1, 1}, {511, 383}, {1022, 766}, {1023, 767}};
    for (const POINT& target : targets) {
        EXPECT_TRUE(MovePointerTo(target.x, target.y)) << target.x << "," << target.y;
        POINT at = {};
        GetCursorPos(&at);
        EXPECT_EQ(target.x, at.x);
        EXPECT_EQ(target.y, at.y);
    }
}

// A modifier may arrive more than once: under Wine 10 the platform lets go
// of keys that SendInput holds, and the support presses them again.
TEST_F(SupportTest, KeysArriveWithTheirModifiers)
{
    TapKey('Z', CtrlModifier);
    TapKey('Z', ShiftModifier);
    TapKey('Z', AltModifier);
    auto zDown = [](const SeenMessage& message) { return IsKey(message, 'Z') && IsKeyDown(message); };
    ASSERT_TRUE(WaitForMessages(3, zDown));
    std::vector<SeenMessage> keys = SeenOf(zDown);
    ASSERT_EQ(3u, keys.size());
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), keys[0].message);
    EXPECT_TRUE(keys[0].ctrl);
    EXPECT_FALSE(keys[0].shift);
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), keys[1].message);
    EXPECT_FALSE(keys[1].ctrl);
    EXPECT_TRUE(keys[1].shift);
    EXPECT_EQ(static_cast<UINT>(WM_SYSKEYDOWN), keys[2].message);
    // The last modifier's release ends the strokes.
    EXPECT_TRUE(WaitForMessages(1, [](const SeenMessage& message) {
        return IsKey(message, VK_MENU) && !IsKeyDown(message);
    }));
}

TEST_F(SupportTest, HeldKeyRepeats)
{
    HoldKey(VK_LEFT, 3);
    auto left = [](const SeenMessage& message) { return IsKey(message, VK_LEFT); };
    ASSERT_TRUE(WaitForMessages(4, left));
    std::vector<SeenMessage> keys = SeenOf(left);
    ASSERT_EQ(4u, keys.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), keys[i].message);
        // Bit 30: the key was already down, as with a repeat.
        EXPECT_EQ(i > 0, (keys[i].lParam & (1 << 30)) != 0) << i;
    }
    EXPECT_EQ(static_cast<UINT>(WM_KEYUP), keys[3].message);
}

TEST_F(SupportTest, ClicksAndDoubleClicksArriveAtThePointer)
{
    ASSERT_TRUE(ClickAt(kPlace.left + 10, kPlace.top + 20, RightButton));
    ASSERT_TRUE(WaitForMessages(2, IsButton));
    ASSERT_TRUE(DoubleClickAt(kPlace.left + 30, kPlace.top + 40));
    ASSERT_TRUE(WaitForMessages(6, IsButton));
    const UINT expected[] = {WM_RBUTTONDOWN, WM_RBUTTONUP,     WM_LBUTTONDOWN,
                             WM_LBUTTONUP,   WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    std::vector<SeenMessage> buttons = SeenOf(IsButton);
    ASSERT_EQ(6u, buttons.size());
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], buttons[i].message) << i;
    EXPECT_EQ(10, GET_X_LPARAM(buttons[0].lParam));
    EXPECT_EQ(20, GET_Y_LPARAM(buttons[0].lParam));
    EXPECT_EQ(30, GET_X_LPARAM(buttons[4].lParam));
    EXPECT_EQ(40, GET_Y_LPARAM(buttons[4].lParam));
}

TEST_F(SupportTest, ClipboardCarriesTextAndReportsItsBlock)
{
    DWORD before = ClipboardSequence();
    ASSERT_TRUE(PutClipboardText("0,128,255"));
    EXPECT_NE(before, ClipboardSequence());
    ClipboardText clipboard;
    ASSERT_TRUE(ReadClipboardText(&clipboard));
    EXPECT_EQ("0,128,255", clipboard.text);
    EXPECT_GE(clipboard.size, 10u);
    ASSERT_TRUE(HoldClipboard());
    EXPECT_FALSE(PutClipboardText("held"));
    ASSERT_TRUE(ReadClipboardText(&clipboard));
    EXPECT_EQ("0,128,255", clipboard.text);
    ReleaseClipboard();
}

// ---------------------------------------------------------------- the frame comparison

class FrameComparisonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop));
        ASSERT_TRUE(StartKestrum(SettingsText(kBuiltInSettings).c_str(), &lens));
    }
    void TearDown() override { EndTestSession(); }

    FrameComparison Compare(const ScreenPicture& shown)
    {
        return CompareLensFrame(shown, BackdropPicture(BackdropOptions()), kBuiltInSettings,
                                WindowPosition(lens.window), lens.window);
    }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
};

void SetColor(ScreenPicture* frame, int x, int y, COLORREF color)
{
    frame->colors[static_cast<size_t>(y) * frame->width + x] = color;
}

struct Tampering {
    const char* name;
    void (*apply)(ScreenPicture* frame);
};

void PrintTo(const Tampering& tampering, std::ostream* out)
{
    *out << tampering.name;
}

class TamperedFrameTest : public FrameComparisonTest,
                          public ::testing::WithParamInterface<Tampering> {};

// The lens's real frame passes; the same frame changed as below does not.
TEST_P(TamperedFrameTest, IsNoMatch)
{
    ScreenPicture shown = CaptureScreenRect(WindowRect(lens.window));
    FrameComparison real = Compare(shown);
    ASSERT_EQ(0, real.badBlocks) << real.firstBad;
    GetParam().apply(&shown);
    FrameComparison tampered = Compare(shown);
    EXPECT_GT(tampered.badBlocks, 0);
}

const Tampering kTamperings[] = {
    // The whole colour text box (0, 0, 160, 80) solid red.
    {"TopHalfRed",
     [](ScreenPicture* frame) {
         for (int y = 0; y < 80; ++y)
             for (int x = 0; x < 160; ++x)
                 SetColor(frame, x, y, RGB(255, 0, 0));
     }},
    // One red pixel in the text box, well above the glyphs of its one line,
    // inside the round region.
    {"RedDotInTheTextBox", [](ScreenPicture* frame) { SetColor(frame, 44, 20, RGB(255, 0, 0)); }},
    // One pixel of a grid line, off the text box.
    {"GridPixelMissing", [](ScreenPicture* frame) { SetColor(frame, 80, 120, RGB(0, 0, 0)); }},
};

INSTANTIATE_TEST_SUITE_P(Frames, TamperedFrameTest, ::testing::ValuesIn(kTamperings),
                         [](const ::testing::TestParamInfo<Tampering>& info) {
                             return std::string(info.param.name);
                         });

// A lens wholly off the screen shows nothing to judge: neither a match nor
// a mismatch.
TEST_F(FrameComparisonTest, NothingOnTheScreenIsNotJudged)
{
    MoveWindowTo(lens.window, -400, -400);
    ASSERT_TRUE(WaitUntil([&] { return WindowRect(lens.window).left == -400; }));
    FrameComparison frame = Compare(CaptureScreenRect(WindowRect(lens.window)));
    EXPECT_EQ(-1, frame.badBlocks) << frame.firstBad;
    EXPECT_NE(0, WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()),
                                  kBuiltInSettings, 500).badBlocks);
}

// A size and zoom that no hand-worked row covers is not judged either.
TEST_F(FrameComparisonTest, ZoomWithoutAWorkedRowIsNotJudged)
{
    LensSettingsRecord unworked = kBuiltInSettings;
    unworked.zoom = 33;
    FrameComparison frame =
        CompareLensFrame(CaptureScreenRect(WindowRect(lens.window)),
                         BackdropPicture(BackdropOptions()), unworked,
                         WindowPosition(lens.window), lens.window);
    EXPECT_EQ(-1, frame.badBlocks) << frame.firstBad;
}

}  // namespace
