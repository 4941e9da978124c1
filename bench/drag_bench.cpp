// Kestrum drag and memory benchmark - drives the real Kestrum.exe over the
// backdrop: drag latency, moves per paint in a burst, private bytes over
// 10,000 paints. Prints a table, then `bench <name> <value>` lines.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/drag_probe.h"
#include "lens/geometry.h"
#include "settings/lens_settings.h"
#include "tests/e2e/harness.h"

namespace {

const int kPacedMoves = 200;
const int kBurstMoves = 1000;
const int kPaintRuns = 10000;
const int kPaintSamples = 5;        // private bytes read every kPaintRuns / kPaintSamples
const int kTapsPerBatch = 20;       // zoom keys sent before waiting for their paints
const int kPathSideSteps = 90;      // steps along each side of the square path
const int kPathStep = 2;            // pixels per move

// Where the probe library keeps its counters in this process's view.
DragProbeCounters* probe;

LARGE_INTEGER TimerFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency;
}

LONGLONG Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double Milliseconds(LONGLONG ticks)
{
    static const LARGE_INTEGER frequency = TimerFrequency();
    return ticks * 1000.0 / frequency.QuadPart;
}

bool Fail(const char* what)
{
    std::printf("bench-drag: %s\n", what);
    return false;
}

// ---------------------------------------------------------------- the probe

std::string ProbeLibraryPath()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string own(path, length);
    return own.substr(0, own.find_last_of('\\') + 1) + "kestrum_drag_probe.dll";
}

// Makes the counters' mapping, hooks the probe into the lens's thread and
// waits until it has wrapped the lens's window procedure.
bool InstallProbe(HWND lens, HANDLE* mapping, HHOOK* hook)
{
    *mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                  sizeof(DragProbeCounters), kDragProbeMappingName);
    if (*mapping == nullptr)
        return Fail("cannot make the counters' mapping");
    probe = static_cast<DragProbeCounters*>(
        MapViewOfFile(*mapping, FILE_MAP_WRITE, 0, 0, sizeof(DragProbeCounters)));
    if (probe == nullptr)
        return Fail("cannot map the counters");
    probe->lens = lens;
    HMODULE library = LoadLibraryA(ProbeLibraryPath().c_str());
    FARPROC hookProc = library ? GetProcAddress(library, kDragProbeHookName) : nullptr;
    if (hookProc == nullptr)
        return Fail("cannot load kestrum_drag_probe.dll");
    // Through a function type without arguments: the cast GCC accepts.
    HOOKPROC hookProcedure = reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(hookProc));
    *hook = SetWindowsHookExA(WH_GETMESSAGE, hookProcedure, library,
                              GetWindowThreadProcessId(lens, nullptr));
    if (*hook == nullptr)
        return Fail("cannot hook the lens's thread");
    PostMessageA(lens, WM_NULL, 0, 0);
    if (!WaitUntil([] { return probe->wrapped != 0; }))
        return Fail("the probe did not wrap the lens's window procedure");
    return true;
}

void RemoveProbe(HANDLE mapping, HHOOK hook)
{
    if (hook != nullptr)
        UnhookWindowsHookEx(hook);
    if (probe != nullptr)
        UnmapViewOfFile(probe);
    probe = nullptr;
    if (mapping != nullptr)
        CloseHandle(mapping);
}

// ---------------------------------------------------------------- the drag

// One absolute pointer move, rounded up as the platform truncates.
void SendPointerMove(LensPoint to)
{
    int W = GetSystemMetrics(SM_CXSCREEN);
    int H = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((static_cast<LONGLONG>(to.x) * 65536 + W - 1) / W);
    input.mi.dy = static_cast<LONG>((static_cast<LONGLONG>(to.y) * 65536 + H - 1) / H);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

// Pointer positions, kPathStep apart, round a square whose top-left corner
// is `start`: every position differs from the one before it.
std::vector<LensPoint> SquarePath(LensPoint start, int count)
{
    const LensPoint steps[4] = {{kPathStep, 0}, {0, kPathStep}, {-kPathStep, 0}, {0, -kPathStep}};
    std::vector<LensPoint> path;
    LensPoint at = start;
    for (int i = 0; i < count; ++i) {
        const LensPoint& step = steps[(i / kPathSideSteps) % 4];
        at = {at.x + step.x, at.y + step.y};
        path.push_back(at);
    }
    return path;
}

// The lens's top-left for a pointer, by the drag rule.
LensPoint LensPlaceFor(LensPoint pointer)
{
    return DraggedPosition(pointer, kBuiltInSettings.size, kBuiltInSettings.zoom,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// A quick look for the frame of the lens at `place`: the window stands there
// and four block pixels in the lower half, off the grid, the crosshair and
// the colour text, show the backdrop pixels the frame magnifies there.
bool ShowsFrameAt(HWND lens, LensPoint place)
{
    LensPoint at = WindowPosition(lens);
    if (at.x != place.x || at.y != place.y)
        return false;
    const int32_t S = kBuiltInSettings.size;
    const int32_t Z = kBuiltInSettings.zoom;
    RECT rect = {place.x, place.y, place.x + S, place.y + S};
    ScreenPicture shown = CaptureScreenRect(rect);
    SourceSquare square = SourceSquareFor(S, Z, place);
    const LensPoint probes[4] = {{34, 90}, {122, 90}, {66, 130}, {98, 106}};
    for (const LensPoint& frame : probes) {
        COLORREF expected = BackdropColor(square.left + frame.x * square.side / S,
                                          square.top + frame.y * square.side / S);
        if (shown.colors[static_cast<size_t>(frame.y) * S + frame.x] != expected)
            return false;
    }
    return true;
}

// Polls, as fast as the screen can be read, until the lens shows the frame
// of `place`; the time it was first seen goes to `seen`.
bool WaitForFrameAt(HWND lens, LensPoint place, LONGLONG* seen, int* polls)
{
    DWORD start = GetTickCount();
    for (*polls = 1; !ShowsFrameAt(lens, place); ++*polls)
        if (GetTickCount() - start > kWaitTimeoutMs)
            return false;
    *seen = Now();
    return true;
}

struct PacedFigures {
    std::vector<double> toHandled;  // input sent to the lens's move handling done
    std::vector<double> toPainted;  // input sent to the first paint after it done
    std::vector<double> toSeen;     // input sent to the new frame read off the screen
    long polls = 0;
    double pollingMs = 0;
    int extraPaints = 0;            // paints beyond one per move
};

// One move at a time: sends it, then waits until its frame is on the screen.
bool RunPacedMoves(HWND lens, const std::vector<LensPoint>& path, PacedFigures* figures)
{
    for (const LensPoint& pointer : path) {
        LONG paintsBefore = probe->paints;
        LONGLONG sent = Now();
        SendPointerMove(pointer);
        LONGLONG seen;
        int polls;
        if (!WaitForFrameAt(lens, LensPlaceFor(pointer), &seen, &polls))
            return Fail("a paced move's frame never showed");
        if (!WaitUntil([&] { return probe->paints > probe->paintsAtLastMove; }))
            return Fail("a paced move was never painted");
        figures->toHandled.push_back(Milliseconds(probe->lastMoveDone - sent));
        figures->toPainted.push_back(Milliseconds(probe->firstPaintDone - sent));
        figures->toSeen.push_back(Milliseconds(seen - sent));
        figures->polls += polls;
        figures->pollingMs += Milliseconds(seen - sent);
        figures->extraPaints += probe->paints - paintsBefore - 1;
    }
    return true;
}

struct BurstFigures {
    double sendingMs = 0;        // the whole burst of SendInput calls
    double settleMs = 0;         // burst sent to the last frame seen
    int movesHandled = 0;        // WM_MOUSEMOVE the lens handled
    int paints = 0;              // WM_PAINT the lens handled
    int paintsAfterBurst = 0;    // of those, after the last SendInput returned
    int paintsAfterLastMove = 0; // after the last move was handled, until its frame showed
    int badBlocks = -1;          // of the final frame, judged in full
};

// The burst: every move sent at once, then the frame of the last place
// awaited and judged in full.
bool RunBurst(HWND lens, const std::vector<LensPoint>& path, BurstFigures* figures)
{
    LONG paintsBefore = probe->paints;
    LONG movesBefore = probe->moves;
    LONGLONG start = Now();
    for (const LensPoint& pointer : path)
        SendPointerMove(pointer);
    LONGLONG sent = Now();
    LONG paintsAtEnd = probe->paints;
    LensPoint last = LensPlaceFor(path.back());
    LONGLONG seen;
    int polls;
    if (!WaitForFrameAt(lens, last, &seen, &polls))
        return Fail("the burst's last frame never showed");
    LONG paintsSeen = probe->paints;
    figures->sendingMs = Milliseconds(sent - start);
    figures->settleMs = Milliseconds(seen - sent);
    figures->movesHandled = probe->moves - movesBefore;
    figures->paints = paintsSeen - paintsBefore;
    figures->paintsAfterBurst = paintsSeen - paintsAtEnd;
    figures->paintsAfterLastMove = paintsSeen - probe->paintsAtLastMove;
    LensSettingsRecord settings = kBuiltInSettings;
    figures->badBlocks =
        WaitForLensFrame(lens, BackdropPicture(BackdropOptions()), settings, 2000).badBlocks;
    if (figures->badBlocks != 0)
        return Fail("the burst's last frame is not the frame of the last place");
    return true;
}

// ---------------------------------------------------------------- memory

// PrivateUsage of the process, or -1 when the platform does not answer.
long long PrivateBytes(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        return -1;
    return static_cast<long long>(counters.PrivateUsage);
}

struct MemoryFigures {
    long long atStart = -1;
    long long beforePaints = -1;
    std::vector<long long> samples;  // after each kPaintRuns / kPaintSamples paints
    DWORD gdiObjects = 0;
    DWORD gdiObjectsAfter = 0;
    long long backdrop = -1;         // the backdrop, a Wine process that paints once
    double paintingMs = 0;
};

// Ctrl+Z and Shift+Z by turns: each repaints the lens at once. Waits for
// every batch's paints to be handled.
bool RunZoomPaints(int count)
{
    for (int sent = 0; sent < count;) {
        LONG target = probe->paints;
        for (int tap = 0; tap < kTapsPerBatch && sent < count; ++tap, ++sent, ++target)
            TapKey('Z', sent % 2 == 0 ? CtrlModifier : ShiftModifier);
        if (!WaitUntil([&] { return probe->paints >= target; }))
            return Fail("the zoom keys' paints did not all come");
    }
    return true;
}

bool MeasureMemoryOverPaints(const StartedProcess& lens, MemoryFigures* figures)
{
    if (!BringToForeground(lens.window))
        return Fail("the lens is not the foreground window");
    figures->beforePaints = PrivateBytes(lens.process);
    figures->gdiObjects = GetGuiResources(lens.process, GR_GDIOBJECTS);
    LONGLONG start = Now();
    for (int sample = 0; sample < kPaintSamples; ++sample) {
        if (!RunZoomPaints(kPaintRuns / kPaintSamples))
            return false;
        figures->samples.push_back(PrivateBytes(lens.process));
    }
    figures->paintingMs = Milliseconds(Now() - start);
    figures->gdiObjectsAfter = GetGuiResources(lens.process, GR_GDIOBJECTS);
    return figures->beforePaints >= 0 || Fail("GetProcessMemoryInfo does not answer");
}

long long MemoryBudget()
{
    long long W = GetSystemMetrics(SM_CXSCREEN);
    long long H = GetSystemMetrics(SM_CYSCREEN);
    long long S = kBuiltInSettings.size;
    return W * H * 4 + 2 * S * S * 4 + 4 * 1024 * 1024;
}

// ---------------------------------------------------------------- report

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(fraction * (values.size() - 1) + 0.5);
    return values[index];
}

void PrintLatencyRow(const char* name, const std::vector<double>& values)
{
    std::printf("  %-36s %8.2f %8.2f %8.2f\n", name, Percentile(values, 0.5),
                Percentile(values, 0.95), Percentile(values, 1.0));
}

void PrintReport(const PacedFigures& paced, const BurstFigures& burst, const MemoryFigures& memory)
{
    std::printf("Kestrum drag and memory benchmark, lens %d x %d at zoom %d.\n",
                kBuiltInSettings.size, kBuiltInSettings.size, kBuiltInSettings.zoom);
    std::printf("\nPaced drag: %d moves of %d px, each awaited; ms from SendInput\n", kPacedMoves,
                kPathStep);
    std::printf("  %-36s %8s %8s %8s\n", "", "median", "p95", "max");
    PrintLatencyRow("lens's move handling done", paced.toHandled);
    PrintLatencyRow("first paint after it done", paced.toPainted);
    PrintLatencyRow("new frame read off the screen", paced.toSeen);
    std::printf("  screen polls: %.2f ms each; paints beyond one per move: %d\n",
                paced.pollingMs / paced.polls, paced.extraPaints);
    std::printf("\nBurst: %d moves sent back to back in %.1f ms\n", kBurstMoves, burst.sendingMs);
    std::printf("  moves handled by the lens       %8d\n", burst.movesHandled);
    std::printf("  paints                          %8d\n", burst.paints);
    std::printf("  moves handled per paint         %8.2f\n",
                static_cast<double>(burst.movesHandled) / burst.paints);
    std::printf("  moves sent per paint            %8.2f\n",
                static_cast<double>(kBurstMoves) / burst.paints);
    std::printf("  paints after the last SendInput %8d\n", burst.paintsAfterBurst);
    std::printf("  paints after the last move      %8d\n", burst.paintsAfterLastMove);
    std::printf("  last frame seen after the burst %8.1f ms, bad blocks %d\n", burst.settleMs,
                burst.badBlocks);
    std::printf("\nMemory: PrivateUsage of Kestrum.exe as Wine reports it, bytes\n");
    std::printf("  after start                     %12lld\n", memory.atStart);
    std::printf("  before %d paints (probe in)  %12lld\n", kPaintRuns, memory.beforePaints);
    for (size_t i = 0; i < memory.samples.size(); ++i)
        std::printf("  after %5d paints               %12lld\n",
                    static_cast<int>(i + 1) * (kPaintRuns / kPaintSamples), memory.samples[i]);
    std::printf("  budget W*H*4 + 2*S*S*4 + 4 MiB  %12lld\n", MemoryBudget());
    std::printf("  backdrop.exe, for comparison    %12lld\n", memory.backdrop);
    std::printf("  %d zoom paints took %.0f ms; GDI objects (GetGuiResources) %lu before, %lu after\n",
                kPaintRuns, memory.paintingMs, memory.gdiObjects, memory.gdiObjectsAfter);
    std::printf("\n");
    std::printf("bench drag-median-ms %.2f\n", Percentile(paced.toSeen, 0.5));
    std::printf("bench drag-p95-ms %.2f\n", Percentile(paced.toSeen, 0.95));
    std::printf("bench drag-frames-behind %d\n", burst.paintsAfterLastMove);
    std::printf("bench drag-moves-per-paint %.2f\n",
                static_cast<double>(burst.movesHandled) / burst.paints);
    std::printf("bench private-bytes %lld\n", memory.atStart);
    std::printf("bench private-bytes-growth %lld\n", memory.samples.back() - memory.beforePaints);
    std::printf("bench private-bytes-budget %lld\n", MemoryBudget());
}

// ---------------------------------------------------------------- the run

bool PressOnLens(HWND lens, LensPoint* pointer)
{
    RECT rect = WindowRect(lens);
    *pointer = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    if (!MovePointerTo(pointer->x, pointer->y))
        return Fail("the pointer did not reach the lens");
    PressButton(LeftButton);
    return WaitUntil([&] { return GetForegroundWindow() == lens; }) ||
           Fail("the press did not activate the lens");
}

bool RunBenchmark(HANDLE* mapping, HHOOK* hook)
{
    StartedProcess backdrop;
    StartedProcess lens;
    if (!StartBackdrop(BackdropOptions(), &backdrop))
        return Fail("the backdrop did not start");
    LensSettingsRecord settings = kBuiltInSettings;
    if (!StartKestrum(SettingsText(settings).c_str(), &lens))
        return Fail("Kestrum did not start");
    MemoryFigures memory;
    memory.atStart = PrivateBytes(lens.process);
    memory.backdrop = PrivateBytes(backdrop.process);
    if (!InstallProbe(lens.window, mapping, hook))
        return false;
    LensPoint press;
    if (!PressOnLens(lens.window, &press))
        return false;
    std::vector<LensPoint> path = SquarePath(press, kPacedMoves + kBurstMoves);
    PacedFigures paced;
    BurstFigures burst;
    if (!RunPacedMoves(lens.window, {path.begin(), path.begin() + kPacedMoves}, &paced) ||
        !RunBurst(lens.window, {path.begin() + kPacedMoves, path.end()}, &burst))
        return false;
    ReleaseButton(LeftButton);
    if (!MeasureMemoryOverPaints(lens, &memory))
        return false;
    PrintReport(paced, burst, memory);
    return true;
}

}  // namespace

int main()
{
    HANDLE mapping = nullptr;
    HHOOK hook = nullptr;
    bool measured = RunBenchmark(&mapping, &hook);
    RemoveProbe(mapping, hook);
    EndStartedProcesses();
    std::fflush(stdout);
    return measured ? 0 : 1;
}
