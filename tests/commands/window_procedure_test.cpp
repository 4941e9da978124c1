// Kestrum command tests - LensWndProc in the test's own process: the key and
// activation messages are answered by the lens itself, with 0, and never
// reach the platform's default handling, whose effects would show.
#include <gtest/gtest.h>

#include <windows.h>

#include "shell/window.h"
#include "tests/support/test_windows.h"

namespace {

const char kTestLensClass[] = "Kestrum window procedure test lens";
const char kOtherClass[] = "Kestrum window procedure test other";

// SC_KEYMENU requests the platform sent to the test lens.
int keyMenuRequests;

// Passes every message to LensWndProc but the keyboard-menu request, which
// it counts: the default handling of a key-up after a default-handled F10
// key-down sends it, and nothing of the lens should then open a menu loop.
LRESULT CALLBACK TestLensProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
        ++keyMenuRequests;
        return 0;
    }
    return LensWndProc(hwnd, message, wParam, lParam);
}

class WindowProcedureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Hidden: the focus needs no showing, and no paint of the lens
        // captures the screen.
        appInstance = GetModuleHandleA(nullptr);
        lens = MakeHiddenWindow(kTestLensClass, TestLensProc);
        other = MakeHiddenWindow(kOtherClass, DefWindowProcA);
        ASSERT_NE(nullptr, lens);
        ASSERT_NE(nullptr, other);
        SetFocus(other);
        ASSERT_EQ(other, GetFocus());
        keyMenuRequests = 0;
    }
    void TearDown() override
    {
        DestroyWindow(other);
        DestroyWindow(lens);
        MSG quit;
        PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }

    HWND lens = nullptr;
    HWND other = nullptr;
};

// The default handling of an activation gives the activated window the
// focus; the lens's answer leaves the focus where it was.
TEST_F(WindowProcedureTest, ActivationIsAnsweredWithZeroAndLeavesTheFocus)
{
    DefWindowProcA(lens, WM_ACTIVATE, WA_ACTIVE, 0);
    ASSERT_EQ(lens, GetFocus()) << "the default handling no longer shows: the test sees nothing";

    for (WPARAM state : {WPARAM{WA_ACTIVE}, WPARAM{WA_CLICKACTIVE}, WPARAM{WA_INACTIVE}}) {
        SCOPED_TRACE(state);
        SetFocus(other);
        EXPECT_EQ(0, SendMessageA(lens, WM_ACTIVATE, state, reinterpret_cast<LPARAM>(other)));
        EXPECT_EQ(other, GetFocus());
    }
}

// The default handling of an F10 key-down marks it, and the key-up then asks
// for the keyboard menu; after the lens's answer the key-up asks nothing.
TEST_F(WindowProcedureTest, KeyDownIsAnsweredWithZeroAndNotPassedOn)
{
    DefWindowProcA(lens, WM_KEYDOWN, VK_F10, 0);
    SendMessageA(lens, WM_KEYUP, VK_F10, 0);
    ASSERT_EQ(1, keyMenuRequests) << "the default handling no longer shows: the test sees nothing";

    EXPECT_EQ(0, SendMessageA(lens, WM_KEYDOWN, VK_F10, 0));
    SendMessageA(lens, WM_KEYUP, VK_F10, 0);
    EXPECT_EQ(1, keyMenuRequests);
    EXPECT_EQ(0, SendMessageA(lens, WM_KEYDOWN, 'Q', 0));
}

}  // namespace
