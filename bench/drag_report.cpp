// Kestrum drag benchmark - the report.
#include "bench/drag_report.h"

#include <cstdio>

#include "bench/timing.h"
#include "settings/lens_settings.h"

namespace {

void PrintLatencyRow(const char* name, const std::vector<double>& values)
{
    std::printf("  %-40s %8.2f %8.2f %8.2f\n", name, Percentile(values, 0.5),
                Percentile(values, 0.95), Percentile(values, 1.0));
}

void PrintRatioRow(const char* name, const PacedFigures& lens, const PacedFigures& floor)
{
    std::printf("  %-40s %8.2f %8.2f\n", name,
                Percentile(lens.toSeen, 0.5) / Percentile(floor.toSeen, 0.5),
                Percentile(lens.toSeen, 0.95) / Percentile(floor.toSeen, 0.95));
}

void PrintBytesRow(const char* label, long long bytes)
{
    std::printf("  %-40s %12lld\n", label, bytes);
}

double MovesPerPaint(const BurstFigures& burst)
{
    return static_cast<double>(burst.movesHandled) / burst.paints;
}

// Share of the samples that showed the frame of the window's place, in
// percent; -1 when none was taken.
double CurrentFramePercent(const BurstFigures& burst)
{
    return burst.samples > 0 ? 100.0 * burst.samplesCurrent / burst.samples : -1;
}

// One row of the bursts' table: one figure of every burst, "-" where it is
// negative (not measured).
template <typename Figure>
void PrintBurstRow(const char* name, const BurstFigures bursts[], Figure figure,
                   const char* format)
{
    std::printf("  %-40s", name);
    for (int burst = 0; burst < kBursts; ++burst) {
        double value = figure(bursts[burst]);
        if (value < 0)
            std::printf("%10s", "-");
        else
            std::printf(format, value);
    }
    std::printf("\n");
}

void PrintPaced(const DragReport& report)
{
    std::printf("\nPaced drag: %d moves of %d px, each awaited; ms from SendInput. The bare\n"
                "floor: a window of the lens's size and region, moved by the same drag rule\n"
                "and SetWindowPos flags, painted by one BitBlt of a frame it holds. The full\n"
                "floor: the same, but it leaves WM_NCPAINT to DefWindowProcA and reads W and\n"
                "H for each move, as every window of the program must. The three take turns,\n"
                "each with a window started afresh; each turn begins with a press and one\n"
                "untimed move.\n",
                static_cast<int>(report.lens.toSeen.size()), kPathStep);
    std::printf("  %-40s %8s %8s %8s\n", "", "median", "p95", "max");
    PrintLatencyRow("lens's move handling done", report.lens.toHandled);
    PrintLatencyRow("first paint after it done", report.lens.toPainted);
    PrintLatencyRow("new frame read off the screen", report.lens.toSeen);
    PrintLatencyRow("bare floor: new frame read off the screen", report.bareFloor.toSeen);
    PrintLatencyRow("full floor: new frame read off the screen", report.fullFloor.toSeen);
    PrintRatioRow("floor-ratio (bare floor)", report.lens, report.bareFloor);
    PrintRatioRow("floor-ratio (full floor)", report.lens, report.fullFloor);
    std::printf("  screen polls: %.2f ms each; paints beyond one per move: %d\n",
                report.lens.pollingMs / report.lens.polls, report.lens.extraPaints);
}

void PrintBursts(const BurstFigures bursts[])
{
    std::printf("\nBursts of %d moves; a paint is a WM_PAINT the lens handled\n", kBurstMoves);
    PrintBurstRow("gap between moves asked, ms", bursts,
                  [](const BurstFigures& b) { return b.gapMs; }, "%10.1f");
    PrintBurstRow("sending took, ms", bursts,
                  [](const BurstFigures& b) { return b.sendingMs; }, "%10.1f");
    PrintBurstRow("moves handled by the lens", bursts,
                  [](const BurstFigures& b) { return 1.0 * b.movesHandled; }, "%10.0f");
    PrintBurstRow("platform's moves to the same place", bursts,
                  [](const BurstFigures& b) { return 1.0 * b.repeatedMoves; }, "%10.0f");
    PrintBurstRow("paints", bursts, [](const BurstFigures& b) { return 1.0 * b.paints; },
                  "%10.0f");
    PrintBurstRow("moves handled per paint", bursts, MovesPerPaint, "%10.2f");
    PrintBurstRow("moves sent per paint", bursts,
                  [](const BurstFigures& b) { return 1.0 * kBurstMoves / b.paints; }, "%10.2f");
    PrintBurstRow("lens's handling of one move, ms", bursts,
                  [](const BurstFigures& b) { return b.moveHandlingMs; }, "%10.2f");
    PrintBurstRow("lens's handling of one paint, ms", bursts,
                  [](const BurstFigures& b) { return b.paintHandlingMs; }, "%10.2f");
    PrintBurstRow("samples showing the place's frame, %", bursts, CurrentFramePercent,
                  "%10.0f");
    PrintBurstRow("paints after the last SendInput", bursts,
                  [](const BurstFigures& b) { return 1.0 * b.paintsAfterBurst; }, "%10.0f");
    PrintBurstRow("paints after the last move handled", bursts,
                  [](const BurstFigures& b) { return 1.0 * b.paintsAfterLastMove; }, "%10.0f");
    PrintBurstRow("last frame seen after sending, ms", bursts,
                  [](const BurstFigures& b) { return b.settleMs; }, "%10.1f");
    PrintBurstRow("final frame's bad blocks", bursts,
                  [](const BurstFigures& b) { return 1.0 * b.badBlocks; }, "%10.0f");
    std::printf("  moves the platform lost, each ended by moving the pointer off and back: %d\n",
                LostMoves());
}

double MemoryFloorRatio(const MemoryFigures& memory)
{
    return static_cast<double>(memory.atStart) / memory.floorAtStart;
}

void PrintMemory(const MemoryFigures& memory)
{
    std::printf("\nMemory of Kestrum.exe: %s. The floor: a plain window of the same Wine\n"
                "holding a bitmap of the screen's size and two frames of the lens's, started\n"
                "the same way.\n",
                memory.measure);
    std::printf("  %-40s %12.2f\n", "floor-ratio after start", MemoryFloorRatio(memory));
    std::printf("  bytes:\n");
    PrintBytesRow("after start", memory.atStart);
    PrintBytesRow("the floor after its start", memory.floorAtStart);
    PrintBytesRow("before the paints, probe loaded", memory.beforePaints);
    for (size_t i = 0; i < memory.samples.size(); ++i) {
        char label[40];
        std::snprintf(label, sizeof label, "after %d paints",
                      static_cast<int>(i + 1) * (kPaintRuns / kPaintSamples));
        PrintBytesRow(label, memory.samples[i]);
    }
    PrintBytesRow("W*H*4 + 2*S*S*4 + 4 MiB", MemoryBudget());
    PrintBytesRow("backdrop.exe, for comparison", memory.backdrop);
    PrintBytesRow("this benchmark at its start", memory.ownStart);
    PrintBytesRow("after start, less the line above", memory.atStart - memory.ownStart);
    std::printf("  %d zoom paints took %.0f ms; GDI objects (GetGuiResources) %lu before, %lu "
                "after\n",
                kPaintRuns, memory.paintingMs, memory.gdiObjects, memory.gdiObjectsAfter);
}

void PrintScriptLines(const DragReport& report)
{
    const PacedFigures& lens = report.lens;
    auto ratio = [&](const PacedFigures& floor, double fraction) {
        return Percentile(lens.toSeen, fraction) / Percentile(floor.toSeen, fraction);
    };
    const MemoryFigures& memory = report.memory;
    std::printf("\n");
    std::printf("bench drag-median-ms %.2f\n", Percentile(lens.toSeen, 0.5));
    std::printf("bench drag-p95-ms %.2f\n", Percentile(lens.toSeen, 0.95));
    std::printf("bench drag floor-ratio %.2f\n", ratio(report.bareFloor, 0.5));
    std::printf("bench drag-p95 floor-ratio %.2f\n", ratio(report.bareFloor, 0.95));
    std::printf("bench drag-full floor-ratio %.2f\n", ratio(report.fullFloor, 0.5));
    std::printf("bench drag-full-p95 floor-ratio %.2f\n", ratio(report.fullFloor, 0.95));
    std::printf("bench drag-frames-behind %d\n", report.bursts[0].paintsAfterLastMove);
    std::printf("bench drag-moves-per-paint %.2f\n", MovesPerPaint(report.bursts[0]));
    std::printf("bench private-bytes floor-ratio %.2f\n", MemoryFloorRatio(memory));
    std::printf("bench private-bytes %lld\n", memory.atStart);
    std::printf("bench private-bytes-floor %lld\n", memory.floorAtStart);
    std::printf("bench private-bytes-growth %lld\n", memory.samples.back() - memory.beforePaints);
    std::printf("bench private-bytes-budget %lld\n", MemoryBudget());
}

}  // namespace

void PrintReport(const DragReport& report)
{
    std::printf("Kestrum drag and memory benchmark, lens %d x %d at zoom %d.\n",
                kBuiltInSettings.size, kBuiltInSettings.size, kBuiltInSettings.zoom);
    PrintPaced(report);
    PrintBursts(report.bursts);
    PrintMemory(report.memory);
    PrintScriptLines(report);
}
