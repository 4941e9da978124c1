// Kestrum real-input tests - what only real input shows: Ctrl+C typed on the
// keyboard reaches the X clipboard, and long use's drags never stall.
#include <gtest/gtest.h>

#include "tests/reliability/use_driver.h"
#include "tests/support/x_display.h"
#include "tests/support/xtest_link.h"
#include "tests/support/xtest_main.h"

namespace {

// The defaults' sample point (80, 80) is screen pixel (512, 384).
const RECT kUnderTheSamplePoint = {502, 374, 522, 394};

class RealInputTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EndTestSession();
        EXPECT_EQ("", RealInputFailure());
    }

    // Waits until the X clipboard holds `expected`; the failure says what it
    // held.
    ::testing::AssertionResult XClipboardComesToHold(const std::string& expected)
    {
        std::string held;
        if (WaitUntil([&] { return ReadXClipboard(&held) && held == expected; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the X clipboard holds \"" << held << "\"";
    }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
};

// Each copy replaces what the X clipboard held, whoever placed it.
TEST_F(RealInputTest, CtrlCReachesTheXClipboardEveryTime)
{
    BackdropOptions options;
    options.patch = true;
    options.patchRect = kUnderTheSamplePoint;
    ASSERT_TRUE(StartBackdrop(options, &backdrop));
    ASSERT_TRUE(PutClipboardText("before"));
    ASSERT_TRUE(StartLensWithKeyboard(kBuiltInSettings, &lens));
    ASSERT_TRUE(XClipboardComesToHold("before"));

    TapKey('C', CtrlModifier);
    EXPECT_TRUE(XClipboardComesToHold("0,128,255"));

    ASSERT_TRUE(PutClipboardText("between"));
    ASSERT_TRUE(XClipboardComesToHold("between"));
    TapKey('C', CtrlModifier);
    EXPECT_TRUE(XClipboardComesToHold("0,128,255"));
}

// Real pointer moves reach the lens in order, each one: 2,000 drag moves,
// with a wait every 100, and not one wait stalls. (Input another process
// makes up with SendInput now and then stalls there; see UseState.)
TEST_F(RealInputTest, LongUseDragsNeverStall)
{
    UseState state = {};
    ASSERT_TRUE(StartLensForUse(&backdrop, &lens, &state));
    std::string failure;
    ASSERT_TRUE(DriveUse(lens, {0, 2000}, &state, &failure)) << failure;
    EXPECT_EQ(2000, state.dragMoves);
    EXPECT_EQ(20, state.dragWaits);
    EXPECT_EQ(0, state.stalledMoves);
    FrameComparison frame = FinalFrame(lens, state);
    EXPECT_GT(frame.blocks, 300);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
}

}  // namespace

int main(int argc, char** argv)
{
    return RunTestsWithXtestInput(argc, argv);
}
