// Kestrum real-input tests - what only real input shows: Ctrl+C typed on the
// keyboard reaches the X clipboard, and long use's drags never stall.
#include <gtest/gtest.h>

#include "tests/realinput/real_input.h"
#include "tests/reliability/use_driver.h"

namespace {

// The defaults' sample point (80, 80) is screen pixel (512, 384).
const RECT kUnderTheSamplePoint = {502, 374, 522, 394};

class RealInputTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EndStartedProcesses();
        EXPECT_EQ("", RealInputFailure());
    }

    // Waits until the X clipboard holds `expected`; false with what it held.
    bool WaitForXClipboard(const std::string& expected, std::string* held)
    {
        return WaitUntil([&] { return ReadXClipboard(held) && *held == expected; });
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
    std::string held;
    ASSERT_TRUE(WaitForXClipboard("before", &held)) << "the X clipboard holds \"" << held << "\"";

    TapKey('C', CtrlModifier);
    EXPECT_TRUE(WaitForXClipboard("0,128,255", &held)) << "the X clipboard holds \"" << held << "\"";

    ASSERT_TRUE(PutClipboardText("between"));
    ASSERT_TRUE(WaitForXClipboard("between", &held)) << "the X clipboard holds \"" << held << "\"";
    TapKey('C', CtrlModifier);
    EXPECT_TRUE(WaitForXClipboard("0,128,255", &held)) << "the X clipboard holds \"" << held << "\"";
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
