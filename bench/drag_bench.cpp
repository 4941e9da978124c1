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
const int kSampleEvery = 10;        // moves of a paced burst between two screen samples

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
        figures->toHandled.push_back(Milliseconds(probe->lastMoveDone - sent));
        figures->toPainted.push_back(Milliseconds(probe->firstPaintDone - sent));
        figures->toSeen.push_back(Milliseconds(seen - sent));
        figures->polls += polls;
        figures->pollingMs += Milliseconds(seen - sent);
        figures->extraPaints += probe->paints - paintsBefore - 1;
    }
    return true;
}

// Gaps between the moves of each burst: none, then mice reporting at 1,000,
// 500, 250 and 125 Hz. The first is the burst the script lines report.
const double kBurstGapsMs[] = {0.0, 1.0, 2.0, 4.0, 8.0};
const int kBursts = sizeof kBurstGapsMs / sizeof kBurstGapsMs[0];

struct BurstFigures {
    double gapMs = 0;            // asked gap between two moves
    double sendingMs = 0;        // first SendInput to the last one returned
    double settleMs = 0;         // last SendInput returned to the last frame seen
    int movesHandled = 0;        // WM_MOUSEMOVE to a new place the lens handled
    int repeatedMoves = 0;       // WM_MOUSEMOVE at the place of the one before
    int paints = 0;              // WM_PAINT the lens handled, until the last frame showed
    int paintsAfterBurst = 0;    // of those, after the last SendInput returned
    int paintsAfterLastMove = 0; // after the last move was handled, until its frame showed
    int badBlocks = -1;          // of the final frame, judged in full
    double moveHandlingMs = 0;   // mean time inside the lens's move handling
    double paintHandlingMs = 0;  // mean time inside the lens's paints
    int samples = 0;             // screen samples taken just before a move is sent
    int samplesCurrent = 0;      // of those, showing the frame of the window's place
};

// Share of the samples that showed the frame of the window's place, in
// percent; -1 when none was taken.
double CurrentFramePercent(const BurstFigures& burst)
{
    return burst.samples > 0 ? 100.0 * burst.samplesCurrent / burst.samples : -1;
}

// Spins until `ms` after `start`: Sleep is far coarser than the gaps.
void WaitUntilTick(LONGLONG start, double ms)
{
    static const LARGE_INTEGER frequency = TimerFrequency();
    LONGLONG until = start + static_cast<LONGLONG>(ms * frequency.QuadPart / 1000.0);
    while (Now() < until) {
    }
}

// One burst: the moves sent `figures->gapMs` apart, then the frame of the
// last place awaited and judged in full. With gaps, every kSampleEvery-th
// gap ends with a look at the screen: does the lens, a whole gap after the
// previous move, show the frame of the place it stands at?
bool RunBurst(HWND lens, const std::vector<LensPoint>& path, BurstFigures* figures)
{
    LONG paintsBefore = probe->paints;
    LONG movesBefore = probe->moves;
    LONG repeatedBefore = probe->repeatedMoves;
    LONGLONG moveTicksBefore = probe->moveTicks;
    LONGLONG paintTicksBefore = probe->paintTicks;
    LONGLONG start = Now();
    for (size_t i = 0; i < path.size(); ++i) {
        WaitUntilTick(start, i * figures->gapMs);
        if (figures->gapMs > 0 && i % kSampleEvery == kSampleEvery - 1) {
            ++figures->samples;
            figures->samplesCurrent += ShowsFrameAt(lens, WindowPosition(lens));
        }
        SendPointerMove(path[i]);
    }
    LONGLONG sent = Now();
    LONG paintsAtEnd = probe->paints;
    LensPoint last = LensPlaceFor(path.back());
    LONGLONG seen;
    int polls;
    if (!WaitForFrameAt(lens, last, &seen, &polls))
        return Fail("a burst's last frame never showed");
    LONG paintsSeen = probe->paints;
    figures->sendingMs = Milliseconds(sent - start);
    figures->settleMs = Milliseconds(seen - sent);
    figures->movesHandled = probe->moves - movesBefore;
    figures->repeatedMoves = probe->repeatedMoves - repeatedBefore;
    figures->paints = paintsSeen - paintsBefore;
    figures->paintsAfterBurst = paintsSeen - paintsAtEnd;
    figures->paintsAfterLastMove = paintsSeen - probe->paintsAtLastMove;
    figures->moveHandlingMs = Milliseconds(probe->moveTicks - moveTicksBefore) / figures->movesHandled;
    figures->paintHandlingMs = Milliseconds(probe->paintTicks - paintTicksBefore) / figures->paints;
    LensSettingsRecord settings = kBuiltInSettings;
    figures->badBlocks =
        WaitForLensFrame(lens, BackdropPicture(BackdropOptions()), settings, 2000).badBlocks;
    if (figures->badBlocks != 0)
        return Fail("a burst's last frame is not the frame of the last place");
    return true;
}

// Every burst in turn, each going on along the path where the last one ended.
bool RunBursts(HWND lens, std::vector<LensPoint>::const_iterator from, BurstFigures figures[])
{
    for (int burst = 0; burst < kBursts; ++burst, from += kBurstMoves) {
        figures[burst].gapMs = kBurstGapsMs[burst];
        if (!RunBurst(lens, {from, from + kBurstMoves}, &figures[burst]))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- memory

PROCESS_MEMORY_COUNTERS_EX MemoryCounters(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        return PROCESS_MEMORY_COUNTERS_EX{};
    return counters;
}

// PrivateUsage where the platform fills it in. Wine 8 leaves it 0; its
// PagefileUsage follows the process's resident anonymous memory, heaps and
// bitmaps' pixels included (a new 1024 x 768 bitmap, once filled, adds 3.5
// MiB; freeing it gives 3 MiB back), so that figure stands in for it.
long long PrivateBytes(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS_EX counters = MemoryCounters(process);
    return static_cast<long long>(counters.PrivateUsage > 0 ? counters.PrivateUsage
                                                            : counters.PagefileUsage);
}

const char* PrivateBytesMeasure(HANDLE process)
{
    return MemoryCounters(process).PrivateUsage > 0
               ? "PrivateUsage"
               : "PagefileUsage (resident anonymous memory under Wine; PrivateUsage is 0)";
}

struct MemoryFigures {
    const char* measure = "";
    long long atStart = 0;
    long long beforePaints = 0;
    std::vector<long long> samples;  // after each kPaintRuns / kPaintSamples paints
    DWORD gdiObjects = 0;
    DWORD gdiObjectsAfter = 0;
    long long backdrop = 0;          // the backdrop, a Wine process that paints once
    long long ownStart = 0;          // this console program before it did anything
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
    return (figures->atStart > 0 && figures->beforePaints > 0) ||
           Fail("GetProcessMemoryInfo tells no private bytes");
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

void PrintBytesRow(const char* label, long long bytes)
{
    std::printf("  %-36s %12lld\n", label, bytes);
}

double MovesPerPaint(const BurstFigures& burst)
{
    return static_cast<double>(burst.movesHandled) / burst.paints;
}

// One figure of every burst, "-" where it is negative (not measured).
template <typename Figure>
void PrintBurstColumn(const BurstFigures bursts[], Figure figure, const char* format)
{
    for (int burst = 0; burst < kBursts; ++burst) {
        double value = figure(bursts[burst]);
        if (value < 0)
            std::printf("%10s", "-");
        else
            std::printf(format, value);
    }
    std::printf("\n");
}

void PrintReport(const PacedFigures& paced, const BurstFigures bursts[], const MemoryFigures& memory)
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
    std::printf("\nBursts of %d moves; a paint is a WM_PAINT the lens handled\n", kBurstMoves);
    std::printf("  %-36s", "gap between moves asked, ms");
    PrintBurstColumn(bursts, [](const BurstFigures& b) { return b.gapMs; }, "%10.1f");
    std::printf("  %-36s", "sending took, ms");
    PrintBurstColumn(bursts, [](const BurstFigures& b) { return b.sendingMs; }, "%10.1f");
    std::printf("  %-36s", "moves handled by the lens");
    PrintBurstColumn(bursts, [](const BurstFigures& b) { return 1.0 * b.movesHandled; }, "%10.0f");
    std::printf("  %-36s", "platform's moves to the same place");
    PrintBurstColumn(bursts, [](const BurstFigures& b) { return 1.0 * b.repeatedMoves; }, "%10.0f");
    std::printf("  %-36s", "paints");
    PrintBurstColumn(bursts, [](const BurstFigures& b) { return 1.0 * b.paints; }, "%10.0f");
    std::printf("  %-36s", "moves handled per paint");
    PrintBurstColumn(bursts, MovesPerPaint, "%10.2f");
    std::printf("  %-36s", "moves sent per paint");
    PrintBurstColumn(bursts, [](const BurstFigures& b) { return 1.0 * kBurstMoves / b.paints; },
                     "%10.2f");
    std::printf("  %-36s", "lens's handling of one move, ms");
    PrintBurstColumn(bursts, [](const BurstFigures& b) { return b.moveHandlingMs; }, "%10.2f");
    std::printf("  %-36s", "lens's handling of one paint, ms");
    PrintBurstColumn(bursts, [](const BurstFigures& b) { return b.paintHandlingMs; }, "%10.2f");
    std::printf("  %-36s", "samples showing the place's frame, %");
    PrintBurstColumn(bursts, CurrentFramePercent, "%10.0f");
    std::printf("  %-36s", "paints after the last SendInput");
    PrintBurstColumn(bursts, [](const BurstFigures& b) { return 1.0 * b.paintsAfterBurst; },
                     "%10.0f");
    std::printf("  %-36s", "paints after the last move handled");
    PrintBurstColumn(bursts, [](const BurstFigures& b) { return 1.0 * b.paintsAfterLastMove; },
                     "%10.0f");
    std::printf("  %-36s", "last frame seen after sending, ms");
    PrintBurstColumn(bursts, [](const BurstFigures& b) { return b.settleMs; }, "%10.1f");
    std::printf("  %-36s", "final frame's bad blocks");
    PrintBurstColumn(bursts, [](const BurstFigures& b) { return 1.0 * b.badBlocks; }, "%10.0f");
    std::printf("\nMemory of Kestrum.exe, bytes: %s\n", memory.measure);
    PrintBytesRow("after start", memory.atStart);
    PrintBytesRow("before the paints, probe loaded", memory.beforePaints);
    for (size_t i = 0; i < memory.samples.size(); ++i) {
        char label[40];
        std::snprintf(label, sizeof label, "after %d paints",
                      static_cast<int>(i + 1) * (kPaintRuns / kPaintSamples));
        PrintBytesRow(label, memory.samples[i]);
    }
    PrintBytesRow("budget W*H*4 + 2*S*S*4 + 4 MiB", MemoryBudget());
    PrintBytesRow("backdrop.exe, for comparison", memory.backdrop);
    PrintBytesRow("this benchmark at its start", memory.ownStart);
    PrintBytesRow("after start, less the line above", memory.atStart - memory.ownStart);
    std::printf("  %d zoom paints took %.0f ms; GDI objects (GetGuiResources) %lu before, %lu after\n",
                kPaintRuns, memory.paintingMs, memory.gdiObjects, memory.gdiObjectsAfter);
    std::printf("\n");
    std::printf("bench drag-median-ms %.2f\n", Percentile(paced.toSeen, 0.5));
    std::printf("bench drag-p95-ms %.2f\n", Percentile(paced.toSeen, 0.95));
    std::printf("bench drag-frames-behind %d\n", bursts[0].paintsAfterLastMove);
    std::printf("bench drag-moves-per-paint %.2f\n", MovesPerPaint(bursts[0]));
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
    MemoryFigures memory;
    memory.ownStart = PrivateBytes(GetCurrentProcess());
    StartedProcess backdrop;
    StartedProcess lens;
    if (!StartBackdrop(BackdropOptions(), &backdrop))
        return Fail("the backdrop did not start");
    LensSettingsRecord settings = kBuiltInSettings;
    if (!StartKestrum(SettingsText(settings).c_str(), &lens))
        return Fail("Kestrum did not start");
    memory.atStart = PrivateBytes(lens.process);
    memory.measure = PrivateBytesMeasure(lens.process);
    memory.backdrop = PrivateBytes(backdrop.process);
    if (!InstallProbe(lens.window, mapping, hook))
        return false;
    LensPoint press;
    if (!PressOnLens(lens.window, &press))
        return false;
    std::vector<LensPoint> path = SquarePath(press, kPacedMoves + kBursts * kBurstMoves);
    PacedFigures paced;
    BurstFigures bursts[kBursts];
    if (!RunPacedMoves(lens.window, {path.begin(), path.begin() + kPacedMoves}, &paced) ||
        !RunBursts(lens.window, path.begin() + kPacedMoves, bursts))
        return false;
    ReleaseButton(LeftButton);
    if (!MeasureMemoryOverPaints(lens, &memory))
        return false;
    PrintReport(paced, bursts, memory);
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
