// Kestrum reliability - the soak program: drives the lens with zoom keys,
// nudges and drags for a chosen time, then prints what it measured.
//   reliability_soak SECONDS [PAINTS_PER_CHUNK MOVES_PER_CHUNK]
// Exit code 0 when the frame is still exact and the memory did not grow
// beyond the tolerance.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/reliability/use_driver.h"

namespace {

void PrintFigures(const char* when, const ProcessFigures& figures)
{
    std::printf("%s: private bytes %lu%s, GDI objects %lu, USER objects %lu%s\n", when,
                static_cast<unsigned long>(figures.privateBytes),
                figures.fromPagefileUsage ? " (PagefileUsage: PrivateUsage reads 0)" : "",
                figures.gdiObjects, figures.userObjects,
                figures.answered ? "" : " (no memory answer)");
}

int Soak(double seconds, const UseCounts& chunk)
{
    StartedProcess backdrop = {};
    StartedProcess lens = {};
    UseState state = {};
    std::string failure;
    if (!StartLensForUse(&backdrop, &lens, &state) || !DriveUse(lens, kWarmUp, &state, &failure)) {
        std::printf("FAILED at the start: %s\n", failure.c_str());
        return 1;
    }
    int paintsBefore = state.zoomSteps + state.nudges;
    int movesBefore = state.dragMoves;
    ProcessFigures start = ReadProcessFigures(lens.process);
    PrintFigures("after the warm-up", start);
    DWORD began = GetTickCount();
    int chunks = 0;
    do {
        if (!DriveUse(lens, chunk, &state, &failure)) {
            std::printf("FAILED after %d chunks: %s\n", chunks, failure.c_str());
            return 1;
        }
        ++chunks;
    } while (GetTickCount() - began < seconds * 1000);
    double took = (GetTickCount() - began) / 1000.0;
    FrameComparison frame = FinalFrame(lens, state);
    ProcessFigures end = ReadProcessFigures(lens.process);
    PrintFigures("at the end", end);
    long growth = static_cast<long>(end.privateBytes) - static_cast<long>(start.privateBytes);
    int paints = state.zoomSteps + state.nudges - paintsBefore;
    std::printf("ran %.1f s in %d chunks: %d paint commands (%.0f a second), %d drag moves, %d "
                "waits for the lens to follow, %d stalled\n",
                took, chunks, paints, paints / took, state.dragMoves - movesBefore,
                state.dragWaits, state.stalledMoves);
    std::printf("private bytes growth %ld (tolerance %lu)\n", growth,
                static_cast<unsigned long>(kPrivateGrowthTolerance));
    std::printf("final frame: %d of %d blocks wrong %s\n", frame.badBlocks, frame.blocks,
                frame.firstBad.c_str());
    bool good = frame.blocks > 0 && frame.badBlocks == 0 && IsRunning(lens) && start.answered &&
                growth <= static_cast<long>(kPrivateGrowthTolerance);
    std::printf("%s\n", good ? "PASSED" : "FAILED");
    return good ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::printf("usage: reliability_soak SECONDS [PAINTS_PER_CHUNK MOVES_PER_CHUNK]\n");
        return 2;
    }
    UseCounts chunk = {1000, 200};
    if (argc == 4)
        chunk = {std::atoi(argv[2]), std::atoi(argv[3])};
    int result = Soak(std::atof(argv[1]), chunk);
    EndTestSession();
    return result;
}
