// Kestrum reliability tests - hours of use, compressed: after 10,000 paint
// commands and 2,000 drag moves the frame is still exact, the lens holds the
// GDI and USER objects it held before, and its memory has not grown.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/reliability/use_driver.h"

namespace {

const UseCounts kUse = {10000, 2000};

class HoursOfUse : public ::testing::Test {
protected:
    void TearDown() override { EndTestSession(); }

    // The lens's objects, once every input sent has been handled.
    void CountObjects(ProcessObjectCounts* counts)
    {
        std::string failure;
        ASSERT_TRUE(WaitForInputHandled() && CountObjectsOf(lens, probe, counts, &failure))
            << failure;
    }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
    LensProbe probe = {};
    UseState state = {};
};

TEST_F(HoursOfUse, FrameStaysExactAndMemoryFlat)
{
    ASSERT_TRUE(StartLensForUse(&backdrop, &lens, &state));
    std::string failure;
    ASSERT_TRUE(AttachLensProbe(lens, &probe, &failure)) << failure;
    ASSERT_TRUE(DriveUse(lens, kWarmUp, &state, &failure)) << failure;
    ProcessObjectCounts objectsBefore;
    ASSERT_NO_FATAL_FAILURE(CountObjects(&objectsBefore));
    ProcessFigures before = ReadProcessFigures(lens.process);
    int paintsBefore = state.zoomSteps + state.nudges;
    int movesBefore = state.dragMoves;

    ASSERT_TRUE(DriveUse(lens, kUse, &state, &failure)) << failure;
    FrameComparison frame = FinalFrame(lens, state);
    EXPECT_GT(frame.blocks, 300);
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    ProcessFigures after = ReadProcessFigures(lens.process);
    ProcessObjectCounts objectsAfter;
    ASSERT_NO_FATAL_FAILURE(CountObjects(&objectsAfter));
    EXPECT_TRUE(IsRunning(lens));

    std::printf("paint commands %d (zoom steps %d, nudges %d), drag moves %d, %d waits for the "
                "lens to follow, %d stalled\n",
                state.zoomSteps + state.nudges - paintsBefore, state.zoomSteps, state.nudges,
                state.dragMoves - movesBefore, state.dragWaits, state.stalledMoves);
    std::printf("private bytes%s %lu -> %lu, growth %ld\nobjects before: %s\nobjects after:  %s\n",
                before.fromPagefileUsage ? " (PagefileUsage: PrivateUsage reads 0)" : "",
                static_cast<unsigned long>(before.privateBytes),
                static_cast<unsigned long>(after.privateBytes),
                static_cast<long>(after.privateBytes) - static_cast<long>(before.privateBytes),
                CountsText(objectsBefore).c_str(), CountsText(objectsAfter).c_str());
    ASSERT_TRUE(before.answered && after.answered) << "GetProcessMemoryInfo gave no answer";
    ASSERT_GT(before.privateBytes, 0u) << "the platform reports no private bytes";
    EXPECT_LE(after.privateBytes, before.privateBytes + kPrivateGrowthTolerance);
    EXPECT_EQ(objectsBefore.gdiObjects, objectsAfter.gdiObjects);
    EXPECT_EQ(objectsBefore.userObjects, objectsAfter.userObjects);
    EXPECT_EQ(0, objectsAfter.deletesOfSelected)
        << "deletes of objects still selected into a DC, each of which Windows refuses";
}

}  // namespace
