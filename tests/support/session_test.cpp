// Kestrum tests - the test's session: whatever the support made for a test,
// of every kind, is gone once the session ends, ended the newest first; and
// the lens probe counts what the lens handled, each once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

// Whether the process with that id has ended, waiting for it a while.
bool ProcessEnded(DWORD processId)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (process == nullptr)
        return true;
    bool ended = WaitForSingleObject(process, kWaitTimeoutMs) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

struct Made {
    const char* what;
    std::function<bool()> gone;
};

class SessionTest : public ::testing::Test {
protected:
    void TearDown() override { EndTestSession(); }
};

// One of each kind, each made where the ones before it need it to be ended
// first: the name blocked in the lens's run folder and the lens started from
// it keep the folder from being removed, and the probe is in the lens. Ended
// in any other order, the folder stays.
TEST_F(SessionTest, EndsEverythingTheSupportMadeNewestFirst)
{
    StartedProcess lens = {};
    std::string directory;
    ASSERT_TRUE(StartKestrum(nullptr, &lens, &directory));
    std::wstring folder = Widened(directory.substr(0, directory.size() - 1));
    ASSERT_TRUE(BlockName(Widened(directory + "blocked.txt")));
    LensProbe probe = {};
    std::string failure;
    ASSERT_TRUE(AttachLensProbe(lens, &probe, &failure)) << failure;
    std::string mapping = LensProbeMappingName(lens.processId);
    HWND window = OpenTestWindow({40, 40, 140, 140}, RGB(40, 40, 200));
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(HoldClipboard());
    ASSERT_TRUE(BringToForeground(window));
    PressButtonAt({90, 90}, LeftButton);
    ASSERT_TRUE(WaitUntil([] { return GetAsyncKeyState(VK_LBUTTON) < 0; }));

    const Made made[] = {
        {"the button held", [] { return GetAsyncKeyState(VK_LBUTTON) >= 0; }},
        {"the clipboard held open", [] { return GetOpenClipboardWindow() == nullptr; }},
        {"the test window", [&] { return IsWindow(window) == FALSE; }},
        {"the lens process", [&] { return ProcessEnded(lens.processId); }},
        {"the probe's mapping",
         [&] { return OpenFileMappingA(FILE_MAP_READ, FALSE, mapping.c_str()) == nullptr; }},
        {"the run folder, with the lens's executable and the name blocked in it",
         [&] { return !PathExists(folder); }},
    };
    EndTestSession();
    for (const Made& row : made)
        EXPECT_TRUE(row.gone()) << row.what << " outlived the session";
}

using LensProbeTest = SessionTest;

// Paints asked for one at a time, keys that do nothing: the probe counts
// each paint and key-down the lens handled once, with the key and its
// modifiers.
TEST_F(LensProbeTest, CountsEachPaintAndKeyDownOnce)
{
    StartedProcess lens = {};
    ASSERT_TRUE(StartLensWithKeyboard(kBuiltInSettings, &lens));
    LensProbe probe = {};
    std::string failure;
    ASSERT_TRUE(AttachLensProbe(lens, &probe, &failure)) << failure;
    const LensProbeShared& seen = *probe.shared;

    LONG paints = seen.paints;
    const int kRepaints = 5;
    for (int i = 0; i < kRepaints; ++i)
        ASSERT_TRUE(RepaintAndWait(lens.window));
    EXPECT_EQ(paints + kRepaints, seen.paints);

    // The W after the three Qs marks their end: a key-down counted twice
    // would be there by then.
    LONG keyDowns = seen.keyDowns;
    HoldKey('Q', 3);
    TapKey('W');
    ASSERT_TRUE(WaitUntil([&] { return seen.lastKeyDown == 'W'; })) << KeyDownsText(probe);
    EXPECT_EQ(keyDowns + 4, seen.keyDowns) << KeyDownsText(probe);
    EXPECT_EQ(0, seen.lastKeyModifiers) << KeyDownsText(probe);

    const struct {
        unsigned modifiers;
        LONG seen;  // as the probe notes them: Shift 1, Ctrl 2
    } kModifiers[] = {{ShiftModifier, 1}, {CtrlModifier, 2}};
    for (const auto& row : kModifiers) {
        TapKey('W');
        ASSERT_TRUE(WaitUntil([&] { return seen.lastKeyDown == 'W'; })) << KeyDownsText(probe);
        TapKey('Q', row.modifiers);
        EXPECT_TRUE(WaitUntil([&] { return seen.lastKeyDown == 'Q'; })) << KeyDownsText(probe);
        EXPECT_EQ(row.seen, seen.lastKeyModifiers) << KeyDownsText(probe);
    }
}

}  // namespace
