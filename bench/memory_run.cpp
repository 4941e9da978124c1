// Kestrum drag benchmark - the lens's memory against its floor, and over
// many paints.
#include "bench/memory_run.h"

#include <cstdio>
#include <string>

#include "bench/drag_frames.h"
#include "bench/drag_runs.h"
#include "bench/start_probe.h"
#include "bench/timing.h"
#include "settings/lens_settings.h"
#include "tests/support/input.h"
#include "tests/support/paths.h"
#include "tests/support/process_memory.h"
#include "tests/support/screen.h"
#include "tests/support/wait.h"
#include "tests/support/window_control.h"

namespace {

const int kZoomRepeats = 40;  // Z key-downs under one held Ctrl, then under one Shift
static_assert(kPaintRuns / kPaintSamples % (2 * kZoomRepeats) == 0,
              "every sample is read after whole rounds of zoom keys");

// Z pressed `repeats` times, as a held key repeats, under one held
// modifier; every key-down repaints the lens at once. Waits until the lens
// has handled all those paints.
bool RunZoomStroke(const LensProbe& probe, unsigned modifier, const char* modifierName,
                   int repeats)
{
    LONG before = probe.shared->paints;
    HoldKey('Z', repeats, modifier);
    if (WaitForLensPaints(probe, before + repeats, kWaitTimeoutMs))
        return true;
    std::printf("bench-drag: of the %d paints of %s+Z held, the lens handled %ld in %lu ms\n",
                repeats, modifierName, probe.shared->paints - before, kWaitTimeoutMs);
    return false;
}

// Ctrl+Z, then as many Shift+Z, which bring the zoom back where it was: the
// modifier is pressed once for kZoomRepeats paints, since the support waits
// for a pressed modifier to stay down.
bool RunZoomPaints(const LensProbe& probe, int count)
{
    for (int sent = 0; sent < count; sent += 2 * kZoomRepeats)
        if (!RunZoomStroke(probe, CtrlModifier, "Ctrl", kZoomRepeats) ||
            !RunZoomStroke(probe, ShiftModifier, "Shift", kZoomRepeats))
            return false;
    return true;
}

}  // namespace

long long PrivateBytes(HANDLE process)
{
    return static_cast<long long>(ReadProcessFigures(process).privateBytes);
}

const char* PrivateBytesMeasure(HANDLE process)
{
    return ReadProcessFigures(process).fromPagefileUsage
               ? "PagefileUsage (resident anonymous memory under Wine; PrivateUsage is 0)"
               : "PrivateUsage";
}

bool MeasureMemoryFloor(MemoryFigures* figures)
{
    int W = GetSystemMetrics(SM_CXSCREEN);
    int H = GetSystemMetrics(SM_CYSCREEN);
    POINT probe = StartProbePoint(W, H);
    StartedProcess floor = {};
    std::string commandLine = "\"" + WindowsPath(PLAIN_WINDOW_EXE_PATH) + "\" --capture --frames";
    if (!StartProgram(commandLine, nullptr, &floor) ||
        !WaitUntil([&] { return ScreenColorAt(probe.x, probe.y) == kPlainWindowColor; }))
        return Fail("the memory floor's window never showed");
    figures->floorAtStart = PrivateBytes(floor.process);
    DWORD exitCode;
    const int32_t S = kBuiltInSettings.size;
    LensPoint place = {W / 2 - S / 2, H / 2 - S / 2};
    return (TerminateProcess(floor.process, 0) && WaitForExit(floor, &exitCode) &&
            WaitUntil([&] { return BackdropShowsAt(place); })) ||
           Fail("the memory floor did not end, or the backdrop did not show again");
}

bool MeasureMemoryOverPaints(const StartedProcess& lens, const LensProbe& probe,
                             MemoryFigures* figures)
{
    if (!BringToForeground(lens.window))
        return Fail("the lens is not the foreground window");
    figures->beforePaints = PrivateBytes(lens.process);
    figures->gdiObjects = GetGuiResources(lens.process, GR_GDIOBJECTS);
    LONGLONG start = Now();
    for (int sample = 0; sample < kPaintSamples; ++sample) {
        if (!RunZoomPaints(probe, kPaintRuns / kPaintSamples))
            return false;
        figures->samples.push_back(PrivateBytes(lens.process));
    }
    figures->paintingMs = Milliseconds(Now() - start);
    figures->gdiObjectsAfter = GetGuiResources(lens.process, GR_GDIOBJECTS);
    return (figures->atStart > 0 && figures->beforePaints > 0 && figures->floorAtStart > 0) ||
           Fail("GetProcessMemoryInfo tells no private bytes");
}

long long MemoryBudget()
{
    long long W = GetSystemMetrics(SM_CXSCREEN);
    long long H = GetSystemMetrics(SM_CYSCREEN);
    long long S = kBuiltInSettings.size;
    return W * H * 4 + 2 * S * S * 4 + 4 * 1024 * 1024;
}
