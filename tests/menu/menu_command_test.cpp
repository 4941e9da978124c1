// Kestrum - the menu handlers in-process: LensWndProc on a window of the
// test's own, with the program's resources linked in. A thread timer, which
// the menu's and the box's modal loops dispatch, watches what they show.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "resources/resource.h"
#include "shell/menu.h"
#include "shell/window.h"
#include "tests/support/test_windows.h"

namespace {

const char kTestLensClass[] = "Kestrum menu test lens";
const char kPopupMenuClass[] = "#32768";
const char kDialogClass[] = "#32770";

// The test lens: hidden, so no paint captures the screen; menus and boxes
// are placed from its client origin all the same.
const RECT kLensRect = {300, 200, 460, 360};

// Gives up on a modal window that is still up after this many ticks.
const int kWatchTicks = 500;
const UINT kTickMs = 20;

// ---------------------------------------------------------------- the watcher

struct Watch {
    const char* className;                   // the window looked for
    std::function<void(HWND, int)> onTick;   // called with it and the tick count since it showed
    HWND seen;                               // the last one found; null: none showed
    int ticks;
};

Watch watch;  // what the thread timer looks for

struct ThreadWindowSearch {
    const char* className;
    HWND found;
};

BOOL CALLBACK MatchThreadWindow(HWND hwnd, LPARAM lParam)
{
    ThreadWindowSearch* search = reinterpret_cast<ThreadWindowSearch*>(lParam);
    char className[32] = "";
    GetClassNameA(hwnd, className, sizeof className);
    if (lstrcmpA(className, search->className) != 0 || !IsWindowVisible(hwnd))
        return TRUE;
    search->found = hwnd;
    return FALSE;
}

HWND FindThreadWindow(const char* className)
{
    ThreadWindowSearch search = {className, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchThreadWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A press that lets the box be dragged starts the platform's move loop,
// which ends only at a button-up or Esc, and neither comes to a window of
// the test: Esc ends it, so that a box that should have closed fails the
// test instead of hanging it.
void EndMoveLoop(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMOVESIZE) != 0)
        PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Ends whatever modal loop is still up after kWatchTicks.
void GiveUp(HWND window)
{
    if (lstrcmpA(watch.className, kPopupMenuClass) == 0) {
        EndMenu();
        return;
    }
    EndMoveLoop(window);
    EndDialog(window, 0);
}

void CALLBACK WatchTick(HWND, UINT, UINT_PTR, DWORD)
{
    HWND window = FindThreadWindow(watch.className);
    if (window == nullptr)
        return;
    watch.seen = window;
    int tick = watch.ticks++;
    if (tick >= kWatchTicks)
        GiveUp(window);
    else
        watch.onTick(window, tick);
}

// Runs `call` with the watcher on; returns the last window of `className`
// that showed meanwhile, or null.
HWND WatchWhile(const char* className, std::function<void(HWND, int)> onTick,
                const std::function<void()>& call)
{
    watch = {className, std::move(onTick), nullptr, 0};
    UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, WatchTick);
    call();
    KillTimer(nullptr, timer);
    return watch.seen;
}

// ---------------------------------------------------------------- the test lens

// Takes the WM_QUIT that destroying a lens window posts; true when there
// was one, with its code.
bool TakeQuitMessage(WPARAM* code)
{
    MSG message;
    if (!PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return false;
    *code = message.wParam;
    return true;
}

class MenuCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        appInstance = GetModuleHandleA(nullptr);
        RegisterTestClass(kTestLensClass, LensWndProc);
        lens = CreateWindowExA(0, kTestLensClass, "Kestrum", WS_POPUP, kLensRect.left,
                               kLensRect.top, kLensRect.right - kLensRect.left,
                               kLensRect.bottom - kLensRect.top, nullptr, nullptr, appInstance,
                               nullptr);
        ASSERT_NE(nullptr, lens);
    }
    void TearDown() override
    {
        if (IsWindow(lens))
            DestroyWindow(lens);
        WPARAM code;
        TakeQuitMessage(&code);
    }

    HWND lens = nullptr;
};

void CancelBox(HWND box, int)
{
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

// ---------------------------------------------------------------- WM_COMMAND

struct OtherCommand {
    WPARAM wParam;
    LPARAM lParam;
};

void PrintTo(const OtherCommand& command, std::ostream* out)
{
    *out << "wParam 0x" << std::hex << command.wParam << ", lParam 0x" << command.lParam;
}

class OtherCommandTest : public MenuCommandTest, public ::testing::WithParamInterface<OtherCommand> {};

TEST_P(OtherCommandTest, GoesToDefWindowProcAndChangesNothing)
{
    OtherCommand command = GetParam();
    LRESULT result = 0;
    HWND box = WatchWhile(kDialogClass, CancelBox, [&] {
        result = SendMessageA(lens, WM_COMMAND, command.wParam, command.lParam);
    });
    EXPECT_EQ(DefWindowProcA(lens, WM_COMMAND, command.wParam, command.lParam), result);
    EXPECT_EQ(nullptr, box);
    EXPECT_TRUE(IsWindow(lens));
    WPARAM code;
    EXPECT_FALSE(TakeQuitMessage(&code));
}

const OtherCommand kOtherCommands[] = {
    {0, 0},
    {IDOK, 0},
    {IDCANCEL, 0},
    {12345, 0},
    {MAKEWPARAM(12345, 1), 0x1234},
    {IDM_ABOUT - 1, 0},
    {IDM_EXIT + 1, 0},
    {MAKEWPARAM(0xFFFF, 0xFFFF), 0},
    // The identifiers' bits in the high word, a different one in the low.
    {MAKEWPARAM(7, IDM_ABOUT), 0},
    {MAKEWPARAM(7, IDM_EXIT), 0},
};

INSTANTIATE_TEST_SUITE_P(Identifiers, OtherCommandTest, ::testing::ValuesIn(kOtherCommands));

class AboutCommandTest : public MenuCommandTest, public ::testing::WithParamInterface<WORD> {};

TEST_P(AboutCommandTest, OpensTheBoxAtTheLensWhateverTheHighWord)
{
    RECT boxRect = {};
    HWND boxOwner = nullptr;
    BOOL lensEnabled = TRUE;
    LRESULT result = 1;
    HWND box = WatchWhile(kDialogClass,
                          [&](HWND shown, int) {
                              GetWindowRect(shown, &boxRect);
                              boxOwner = GetWindow(shown, GW_OWNER);
                              lensEnabled = IsWindowEnabled(lens);
                              CancelBox(shown, 0);
                          },
                          [&] {
                              result = SendMessageA(lens, WM_COMMAND,
                                                    MAKEWPARAM(IDM_ABOUT, GetParam()), 0);
                          });
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(0, result);
    EXPECT_EQ(lens, boxOwner);
    EXPECT_EQ(kLensRect.left, boxRect.left);
    EXPECT_EQ(kLensRect.top, boxRect.top);
    EXPECT_FALSE(lensEnabled);
    EXPECT_TRUE(IsWindowEnabled(lens));
    EXPECT_FALSE(IsWindow(box));
}

INSTANTIATE_TEST_SUITE_P(HighWords, AboutCommandTest,
                         ::testing::Values(WORD{0}, WORD{1}, WORD{0xFFFF}));

class ExitCommandTest : public MenuCommandTest, public ::testing::WithParamInterface<WORD> {};

TEST_P(ExitCommandTest, DestroysTheWindowAndPostsQuitZero)
{
    EXPECT_EQ(0, SendMessageA(lens, WM_COMMAND, MAKEWPARAM(IDM_EXIT, GetParam()), 0));
    EXPECT_FALSE(IsWindow(lens));
    WPARAM code = 1;
    ASSERT_TRUE(TakeQuitMessage(&code));
    EXPECT_EQ(0u, code);
}

INSTANTIATE_TEST_SUITE_P(HighWords, ExitCommandTest, ::testing::Values(WORD{0}, WORD{1}));

// ---------------------------------------------------------------- WM_RBUTTONDOWN

struct ClientPoint {
    const char* name;
    POINT at;
};

void PrintTo(const ClientPoint& point, std::ostream* out)
{
    *out << point.name;
}

class RightButtonTest : public MenuCommandTest, public ::testing::WithParamInterface<ClientPoint> {};

// Negative positions come while the lens holds the mouse capture; a real
// pointer cannot make them over the lens, so the press is posted.
TEST_P(RightButtonTest, OpensTheMenuAtTheClientPointOnTheScreen)
{
    POINT press = GetParam().at;
    RECT popupRect = {};
    LRESULT result = 1;
    HWND popup = WatchWhile(kPopupMenuClass,
                            [&](HWND shown, int) {
                                GetWindowRect(shown, &popupRect);
                                EndMenu();
                            },
                            [&] {
                                PostMessageA(lens, WM_RBUTTONDOWN, 0,
                                             MAKELPARAM(press.x & 0xFFFF, press.y & 0xFFFF));
                                MSG message;
                                ASSERT_TRUE(PeekMessageA(&message, lens, WM_RBUTTONDOWN,
                                                         WM_RBUTTONDOWN, PM_REMOVE));
                                result = DispatchMessageA(&message);
                            });
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(0, result);
    EXPECT_EQ(kLensRect.left + press.x, popupRect.left);
    EXPECT_EQ(kLensRect.top + press.y, popupRect.top);
    EXPECT_EQ(nullptr, FindThreadWindow(kPopupMenuClass));
    // Dismissed: no command follows.
    MSG command;
    EXPECT_FALSE(PeekMessageA(&command, lens, WM_COMMAND, WM_COMMAND, PM_REMOVE));
}

const ClientPoint kClientPoints[] = {
    {"LeftAndAbove", {-30, -20}},
    {"OneLeftOneAbove", {-1, -1}},
    {"FarLeft", {-200, 15}},
    {"Origin", {0, 0}},
    {"Inside", {25, 140}},
};

INSTANTIATE_TEST_SUITE_P(ClientPoints, RightButtonTest, ::testing::ValuesIn(kClientPoints),
                         [](const ::testing::TestParamInfo<ClientPoint>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- AboutDlgProc

// A message sent to the open box, and what it does.
struct BoxMessage {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool pressFromRight;  // WM_LBUTTONDOWN: x counted from A, the client width
    int x, y;
    INT_PTR closesWith;   // 0: the box stays open
};

void PrintTo(const BoxMessage& boxMessage, std::ostream* out)
{
    *out << boxMessage.name;
}

LPARAM PressAt(HWND box, const BoxMessage& boxMessage)
{
    RECT client;
    GetClientRect(box, &client);
    int x = boxMessage.pressFromRight ? client.right + boxMessage.x : boxMessage.x;
    return MAKELPARAM(x, boxMessage.y);
}

class AboutDialogTest : public MenuCommandTest, public ::testing::WithParamInterface<BoxMessage> {};

// The message goes in at the first tick; a box still open at the next is
// closed with IDCANCEL.
TEST_P(AboutDialogTest, EndsWithTheResultOfWhatClosedIt)
{
    const BoxMessage& boxMessage = GetParam();
    bool stayedOpen = false;
    INT_PTR result = -1;
    HWND box = WatchWhile(kDialogClass,
                          [&](HWND shown, int tick) {
                              if (tick > 0) {
                                  stayedOpen = true;
                                  EndMoveLoop(shown);
                                  SendMessageA(shown, WM_COMMAND, IDCANCEL, 0);
                                  return;
                              }
                              LPARAM lParam = boxMessage.message == WM_LBUTTONDOWN
                                                  ? PressAt(shown, boxMessage)
                                                  : 0;
                              SendMessageA(shown, boxMessage.message, boxMessage.wParam, lParam);
                          },
                          [&] {
                              result = DialogBoxParamA(appInstance, MAKEINTRESOURCEA(IDD_ABOUT),
                                                       lens, AboutDlgProc, 0);
                          });
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(boxMessage.closesWith == 0, stayedOpen);
    EXPECT_EQ(boxMessage.closesWith == 0 ? IDCANCEL : boxMessage.closesWith, result);
}

const BoxMessage kBoxMessages[] = {
    {"Ok", WM_COMMAND, IDOK, false, 0, 0, IDOK},
    {"OkWithANotification", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), false, 0, 0, IDOK},
    {"Cancel", WM_COMMAND, IDCANCEL, false, 0, 0, IDCANCEL},
    {"CloseRequest", WM_CLOSE, 0, false, 0, 0, IDCANCEL},
    {"OtherCommand", WM_COMMAND, 3, false, 0, 0, 0},
    {"AboutCommand", WM_COMMAND, IDM_ABOUT, false, 0, 0, 0},
    {"PressInTheCloseBoxTopLeft", WM_LBUTTONDOWN, MK_LBUTTON, true, -10, 0, IDOK},
    {"PressInTheCloseBoxBottomRight", WM_LBUTTONDOWN, MK_LBUTTON, true, -1, 9, IDOK},
};

INSTANTIATE_TEST_SUITE_P(Messages, AboutDialogTest, ::testing::ValuesIn(kBoxMessages),
                         [](const ::testing::TestParamInfo<BoxMessage>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
