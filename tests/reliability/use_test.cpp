// Kestrum reliability tests - hours of use, compressed: after 10,000 paint
// commands and 2,000 drag moves the frame is still exact and the lens's
// memory has not grown.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/reliability/use_driver.h"

namespace {

const UseCounts kUse = {10000, 2000};

class HoursOfUse : public ::testing::Test {
protected:
    void TearDown() override { EndStartedProcesses(); }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
    UseState state = {};
};

TEST_F(HoursOfUse, FrameStaysExactAndMemoryFlat)
{
    ASSERT_TRUE(StartLensForUse(&backdrop, &lens, &state));
    std::string failure;
    ASSERT_TRUE(DriveUse(lens, kWarmUp, &state, &failure)) << failure;
    ProcessFigures before = ReadProcessFigures(lens.process);
    int paintsBefore = state.zoomSteps + state.nudges;
    int movesBefore = state.dragMoves;

    ASSERT_TRUE(DriveUse(lens, kUse, &state, &failure)) << failure;
    FrameComparison frame = FinalFrame(lens, state);
    EXPECT_GT(frame.blocks, 300);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    ProcessFigures after = ReadProcessFigures(lens.process);
    EXPECT_TRUE(IsRunning(lens));

    std::printf("paint commands %d (zoom steps %d, nudges %d), drag moves %d, %d waits for the "
                "lens to follow, %d stalled\n",
                state.zoomSteps + state.nudges - paintsBefore, state.zoomSteps, state.nudges,
                state.dragMoves - movesBefore, state.dragWaits, state.stalledMoves);
    std::printf("private bytes%s %lu -> %lu, growth %ld; GDI objects %lu -> %lu, USER objects "
                "%lu -> %lu\n",
                before.fromPagefileUsage ? " (PagefileUsage: PrivateUsage reads 0)" : "",
                static_cast<unsigned long>(before.privateBytes),
                static_cast<unsigned long>(after.privateBytes),
                static_cast<long>(after.privateBytes) - static_cast<long>(before.privateBytes),
                before.gdiObjects, after.gdiObjects, before.userObjects, after.userObjects);
    ASSERT_TRUE(before.answered && after.answered) << "GetProcessMemoryInfo gave no answer";
    ASSERT_GT(before.privateBytes, 0u) << "the platform reports no private bytes";
    EXPECT_LE(after.privateBytes, before.privateBytes + kPrivateGrowthTolerance);
    // Wine answers GetGuiResources with 0; where it counts, nothing may pile up.
    if (before.gdiObjects != 0) {
        EXPECT_LE(after.gdiObjects, before.gdiObjects);
    }
}

}  // namespace
