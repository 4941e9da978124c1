// Kestrum drag and memory benchmark - drives the real Kestrum.exe over the
// backdrop: drag latency against the drags of two floor windows, moves per
// paint in bursts, private bytes against a floor and over 10,000 paints.
// Prints tables, then `bench <name> <value>` lines. The runs: drag_runs.h;
// the memory: memory_run.h; the report: drag_report.h.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/drag_floor.h"
#include "bench/drag_frames.h"
#include "bench/drag_report.h"
#include "bench/drag_runs.h"
#include "bench/memory_run.h"
#include "lens/geometry.h"
#include "settings/lens_settings.h"
#include "tests/support/test_support.h"

namespace {

const int kPacedMoves = 200;  // timed moves of each window, over all rounds
const int kPacedRounds = 10;  // the lens and the floors take turns this often
const int kRoundMoves = kPacedMoves / kPacedRounds;

// Ends a dragged window's process and waits until the backdrop shows again
// where the window stood: the next lens's snapshot must not hold it. The
// process is terminated, not closed: under Wine with no window manager, a
// window that closes waits 2 s while hiding for the window manager to
// withdraw it, 36 s over the paced rounds.
bool EndDragged(const StartedProcess& dragged)
{
    LensPoint place = WindowPosition(dragged.window);
    DWORD exitCode;
    if (!TerminateProcess(dragged.process, 0) || !WaitForExit(dragged, &exitCode))
        return Fail("an earlier dragged window did not end");
    return WaitUntil([&] { return BackdropShowsAt(place); }) ||
           Fail("the backdrop did not show again where a dragged window stood");
}

// Ends the window dragged before, if any, and starts a floor window, the
// full one when `full`; waits until its frame shows where it stands.
bool StartDragFloor(bool full, StartedProcess* dragged)
{
    if (dragged->process != nullptr && !EndDragged(*dragged))
        return false;
    std::string commandLine = "\"" + WindowsPath(DRAG_FLOOR_WINDOW_EXE_PATH) + "\"" +
                              (full ? std::string(" ") + kDragFloorFullArgument : "");
    if (!StartProgram(commandLine, nullptr, dragged))
        return Fail("the floor window did not start");
    dragged->window = WaitForWindowOf(*dragged, kDragFloorClassName, kDragFloorTitle);
    LensPoint start = {kDragFloorStartLeft, kDragFloorStartTop};
    return (dragged->window != nullptr &&
            WaitUntil([&] { return ShowsFloorFrameAt(dragged->window, start); })) ||
           Fail("the floor window's frame never showed");
}

// A lens of its own for each turn: one that lost the activation (to a floor
// window, whose moves activate it as the lens's activate the lens) reads the
// screen again at its next paint, itself in it, and would magnify its own
// frame. Ends the window dragged before, and gets the probe.
bool StartLens(StartedProcess* dragged, LensProbe* probe, MemoryFigures* memory)
{
    if (dragged->process != nullptr && !EndDragged(*dragged))
        return false;
    DetachLensProbe(probe);
    LensSettingsRecord settings = kBuiltInSettings;
    if (!StartKestrum(SettingsText(settings).c_str(), dragged))
        return Fail("Kestrum did not start");
    memory->atStart = PrivateBytes(dragged->process);
    memory->measure = PrivateBytesMeasure(dragged->process);
    // The probe's watch of the program's DeleteObject calls would slow each
    // paint down: it is left out here.
    std::string failure;
    if (AttachLensProbe(*dragged, probe, &failure, LeaveDeletesAlone))
        return true;
    std::printf("bench-drag: %s\n", failure.c_str());
    return false;
}

LensPoint CentreOf(HWND window)
{
    POINT centre = WindowCentre(window);
    return {centre.x, centre.y};
}

// The two floor windows and the lens take turns, kPacedRounds times, so
// that all meet the machine's load alike, each turn with a window of its
// own started afresh in `dragged`, which ends the one before. A floor starts
// from its start place along `floorPath`, the lens from its own along
// `lensPath`; the last lens is left running in `dragged`, its probe in it,
// with the pointer at `*lensAt`, the end of its paced moves.
bool RunPacedRounds(const std::vector<LensPoint>& floorPath,
                    const std::vector<LensPoint>& lensPath, StartedProcess* dragged,
                    LensProbe* probe, LensPoint* lensAt, DragReport* report)
{
    for (int round = 0; round < kPacedRounds; ++round) {
        for (bool full : {false, true}) {
            if (!StartDragFloor(full, dragged))
                return false;
            LensPoint floorAt = CentreOf(dragged->window);
            if (!RunPacedRound({dragged->window, ShowsFloorFrameAt, nullptr}, &floorAt,
                               floorPath.cbegin(), kRoundMoves,
                               full ? &report->fullFloor : &report->bareFloor))
                return false;
        }
        if (!StartLens(dragged, probe, &report->memory))
            return false;
        *lensAt = CentreOf(dragged->window);
        if (!RunPacedRound({dragged->window, ShowsLensFrameAt, probe->shared}, lensAt,
                           lensPath.cbegin(), kRoundMoves, &report->lens))
            return false;
    }
    return true;
}

bool RunBenchmark(DragReport* report)
{
    MemoryFigures& memory = report->memory;
    memory.ownStart = PrivateBytes(GetCurrentProcess());
    StartedProcess backdrop;
    if (!StartBackdrop(BackdropOptions(), &backdrop))
        return Fail("the backdrop did not start");
    memory.backdrop = PrivateBytes(backdrop.process);
    if (!MeasureMemoryFloor(&memory))
        return false;
    // Every window of a kind starts at the same place, its path with it.
    const int32_t half = kBuiltInSettings.size / 2;
    std::vector<LensPoint> floorPath =
        SquarePath({kDragFloorStartLeft + half, kDragFloorStartTop + half}, kRoundMoves + 1);
    LensPoint start = StartPosition(kBuiltInSettings.size, GetSystemMetrics(SM_CXSCREEN),
                                    GetSystemMetrics(SM_CYSCREEN));
    std::vector<LensPoint> path =
        SquarePath({start.x + half, start.y + half}, kRoundMoves + 2 + kBursts * kBurstMoves);
    StartedProcess lens = {};
    LensProbe probe = {};
    LensPoint at;
    if (!RunPacedRounds(floorPath, path, &lens, &probe, &at, report))
        return false;
    DraggedWindow dragged = {lens.window, ShowsLensFrameAt, probe.shared};
    auto next = path.cbegin() + kRoundMoves + 1;
    return StartDrag(dragged, at, *next) && RunBursts(dragged, next + 1, report->bursts) &&
           EndDrag(dragged) && MeasureMemoryOverPaints(lens, probe, &memory);
}

}  // namespace

int main()
{
    static DragReport report;
    bool measured = RunBenchmark(&report);
    if (measured)
        PrintReport(report);
    EndTestSession();
    std::fflush(stdout);
    return measured ? 0 : 1;
}
