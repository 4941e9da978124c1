// Kestrum end-to-end tests - the context menu of the running lens: where a
// right click opens it, dismissing it, and choosing About or Exit with the
// keyboard and with the mouse.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

// A point of the lens at its start place, below where an About box would
// open at the lens's top-left.
constexpr POINT kLowerLensPoint = {512, 440};

class ContextMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop));
        ASSERT_TRUE(StartKestrum(nullptr, &lens));
        lensThread = WindowThread(lens.window);
    }
    void TearDown() override { EndTestSession(); }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
    DWORD lensThread = 0;
};

// The lens starts at (432, 304), 160 x 160 and round: presses inside the
// circle, away from its centre too.
TEST_F(ContextMenuTest, RightClickOpensTheMenuAtThePointerEveryTime)
{
    const POINT presses[] = {{512, 384}, {440, 384}, {512, 310}, {580, 410}, {470, 440}};
    for (const POINT& at : presses) {
        HWND popup;
        ASSERT_TRUE(OpenContextMenu(lens.window, at, &popup)) << "at " << at.x << "," << at.y;
        RECT rect = WindowRect(popup);
        EXPECT_EQ(at.x, rect.left);
        EXPECT_EQ(at.y, rect.top);
        // The platform shows the popup before its thread enters menu mode.
        EXPECT_TRUE(WaitUntil([&] {
            return (GuiThreadInfo(lensThread).flags & GUI_INMENUMODE) != 0;
        })) << "the lens's thread did not enter menu mode with its popup up, at " << at.x << ","
            << at.y;
        EXPECT_EQ(lens.window, GetWindow(popup, GW_OWNER));
        TapKey(VK_ESCAPE);
        ASSERT_TRUE(WaitUntilClosed(popup)) << "at " << at.x << "," << at.y;
    }
}

// Esc sends no command: the lens still runs, opens no About box, and the
// next right click, where a box would leave the disabled lens uncovered,
// opens the menu again.
TEST_F(ContextMenuTest, EscapeDismissesTheMenuWithoutACommand)
{
    HWND popup;
    ASSERT_TRUE(OpenContextMenu(lens.window, WindowCentre(lens.window), &popup));
    TapKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntilClosed(popup));
    EXPECT_TRUE(WaitUntil([&] { return GuiThreadInfo(lensThread).flags == 0; }));

    ASSERT_TRUE(OpenContextMenu(lens.window, kLowerLensPoint, &popup));
    EXPECT_EQ(nullptr, FindAboutBox(lens.window));
    EXPECT_TRUE(IsRunning(lens));
    EXPECT_TRUE(IsWindowEnabled(lens.window));
    TapKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntilClosed(popup));
    EXPECT_TRUE(IsRunning(lens));
}

// ---------------------------------------------------------------- choosing

enum MenuItem { AboutItem, ExitItem };
enum ChoiceBy { Mnemonic, LeftClick };

struct ChoiceCase {
    const char* name;
    MenuItem item;
    ChoiceBy by;
};

void PrintTo(const ChoiceCase& choice, std::ostream* out)
{
    *out << choice.name;
}

// A point inside the item: the popup holds About, a separator and Exit, so
// the top fifth lies in About and the bottom fifth in Exit.
POINT ItemPoint(HWND popup, MenuItem item)
{
    RECT rect = WindowRect(popup);
    int height = rect.bottom - rect.top;
    int y = item == AboutItem ? rect.top + height / 5 : rect.bottom - 1 - height / 5;
    return {(rect.left + rect.right) / 2, y};
}

class MenuChoiceTest : public ContextMenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MenuChoiceTest, RunsTheChosenCommand)
{
    const ChoiceCase& choice = GetParam();
    HWND popup;
    ASSERT_TRUE(OpenContextMenu(lens.window, WindowCentre(lens.window), &popup));
    if (choice.by == Mnemonic) {
        TapKey(choice.item == AboutItem ? 'A' : 'X');
    } else {
        POINT at = ItemPoint(popup, choice.item);
        ASSERT_TRUE(ClickAt(at.x, at.y, LeftButton));
    }
    ASSERT_TRUE(WaitUntilClosed(popup));

    if (choice.item == AboutItem) {
        HWND box;
        ASSERT_TRUE(WaitForAboutBox(lens.window, &box));
        EXPECT_TRUE(IsRunning(lens));
        return;
    }
    DWORD exitCode = 1;
    ASSERT_TRUE(WaitForExit(lens, &exitCode));
    EXPECT_EQ(0u, exitCode);
}

const ChoiceCase kChoiceCases[] = {
    {"AboutByMnemonic", AboutItem, Mnemonic},
    {"AboutByLeftClick", AboutItem, LeftClick},
    {"ExitByMnemonic", ExitItem, Mnemonic},
    {"ExitByLeftClick", ExitItem, LeftClick},
};

INSTANTIATE_TEST_SUITE_P(Items, MenuChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
