// Kestrum drag and memory benchmark - drives the real Kestrum.exe over the
// backdrop: drag latency against the drag of a plain window (its floor),
// moves per paint in a burst, private bytes over 10,000 paints. Prints a
// table, then `bench <name> <value>` lines.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/drag_floor.h"
#include "bench/drag_probe.h"
#include "lens/geometry.h"
#include "settings/lens_settings.h"
#include "tests/support/sendinput_input.h"
#include "tests/support/test_support.h"

namespace {

const int kPacedMoves = 200;       // timed moves of each window, over all rounds
const int kPacedRounds = 10;       // the lens and the floor take turns this often
const int kBurstMoves = 1000;
const int kPaintRuns = 10000;
const int kPaintSamples = 5;        // private bytes read every kPaintRuns / kPaintSamples
const int kZoomRepeats = 40;        // Z key-downs under one held Ctrl, then under one Shift
static_assert(kPaintRuns / kPaintSamples % (2 * kZoomRepeats) == 0,
              "every sample is read after whole rounds of zoom keys");
const int kPathSideSteps = 90;      // steps along each side of the square path
const int kPathStep = 2;            // pixels per move
const int kSampleEvery = 10;        // moves of a paced burst between two screen samples

// How long a window may take to follow a move before the move counts as
// lost.
const DWORD kStallTimeoutMs = 3000;

// Where the probe library keeps its counters in this process's view, and
// the event it sets once the lens has handled the paints awaited.
DragProbeCounters* probe;
HANDLE paintsReached;

// Moves the platform lost, each ended by moving the pointer again.
int lostMoves;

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

// Makes the counters' mapping and the paints' event, and maps the counters
// into this process.
bool MapProbeCounters(HANDLE* mapping)
{
    paintsReached = CreateEventA(nullptr, FALSE, FALSE, kDragProbePaintsEventName);
    *mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                  sizeof(DragProbeCounters), kDragProbeMappingName);
    if (*mapping == nullptr || paintsReached == nullptr)
        return Fail("cannot make the counters' mapping and the paints' event");
    probe = static_cast<DragProbeCounters*>(
        MapViewOfFile(*mapping, FILE_MAP_WRITE, 0, 0, sizeof(DragProbeCounters)));
    return probe != nullptr || Fail("cannot map the counters");
}

// Clears the counters, hooks the probe into the lens's thread and waits
// until it has wrapped the lens's window procedure. A hook into an earlier
// lens goes first.
bool InstallProbe(HWND lens, HHOOK* hook)
{
    if (*hook != nullptr)
        UnhookWindowsHookEx(*hook);
    *hook = nullptr;
    *probe = DragProbeCounters{};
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
    if (paintsReached != nullptr)
        CloseHandle(paintsReached);
    paintsReached = nullptr;
}

// ---------------------------------------------------------------- the drag

// The pointer moves to `path`'s places as the harness sends them, made ahead
// of the moves that are timed.
std::vector<INPUT> PointerMoves(const std::vector<LensPoint>& path)
{
    std::vector<INPUT> moves;
    for (const LensPoint& place : path)
        moves.push_back(AbsolutePointerMove({place.x, place.y}));
    return moves;
}

// One move made ahead, in one SendInput call.
void SendPointerMove(INPUT move)
{
    SendInput(1, &move, sizeof move);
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

// Four frame pixels in the lower half, off the grid, the crosshair and the
// colour text.
const LensPoint kFrameProbes[4] = {{34, 90}, {122, 90}, {66, 130}, {98, 106}};

// A quick look for a window's frame at `place`: the window stands there and
// the probe pixels show what `expected` gives for them.
template <typename Expected>
bool ShowsProbesAt(HWND window, LensPoint place, Expected expected)
{
    LensPoint at = WindowPosition(window);
    if (at.x != place.x || at.y != place.y)
        return false;
    const int32_t S = kBuiltInSettings.size;
    RECT rect = {place.x, place.y, place.x + S, place.y + S};
    ScreenPicture shown = CaptureScreenRect(rect);
    for (const LensPoint& frame : kFrameProbes)
        if (shown.colors[static_cast<size_t>(frame.y) * S + frame.x] != expected(frame))
            return false;
    return true;
}

// The lens's frame at `place`: the probes show the backdrop pixels the frame
// magnifies there.
bool ShowsFrameAt(HWND lens, LensPoint place)
{
    const int32_t S = kBuiltInSettings.size;
    SourceSquare square = SourceSquareFor(S, kBuiltInSettings.zoom, place);
    return ShowsProbesAt(lens, place, [&](LensPoint frame) {
        return BackdropColor(square.left + frame.x * square.side / S,
                             square.top + frame.y * square.side / S);
    });
}

// The floor window's frame at `place`: the probes show its pattern shifted
// by the place (see drag_floor.h).
bool ShowsFloorFrameAt(HWND floor, LensPoint place)
{
    return ShowsProbesAt(floor, place, [&](LensPoint frame) {
        return DragFloorColor(frame.x - place.x, frame.y - place.y);
    });
}

// A window the benchmark drags, and how to tell that its frame shows.
struct DraggedWindow {
    HWND window;
    bool (*showsFrameAt)(HWND, LensPoint);
};

// Polls, as fast as the screen can be read, for up to `timeoutMs` until
// the window shows its frame at `place`; the time it was first seen goes to
// `seen`.
bool PollForFrameAt(const DraggedWindow& dragged, LensPoint place, DWORD timeoutMs,
                    LONGLONG* seen, int* polls)
{
    DWORD start = GetTickCount();
    for (*polls = 1; !dragged.showsFrameAt(dragged.window, place); ++*polls)
        if (GetTickCount() - start > timeoutMs)
            return false;
    *seen = Now();
    return true;
}

// Waits until the window, which stood at `before`, shows the frame that the
// drag rule gives for the pointer at `pointer`. The platform now and then
// holds the newest move of a quick run back until the pointer moves again:
// after kStallTimeoutMs the harness's drag step takes the move over (the
// pointer a pixel aside and back), and the lost move is counted.
bool WaitForFrameFor(const DraggedWindow& dragged, LensPoint pointer, LensPoint before,
                     LONGLONG* seen, int* polls)
{
    LensPoint place = LensPlaceFor(pointer);
    if (PollForFrameAt(dragged, place, kStallTimeoutMs, seen, polls))
        return true;
    ++lostMoves;
    std::string failure;
    if (!DragPointerTo(dragged.window, {pointer.x, pointer.y}, place, before, &failure)) {
        std::printf("bench-drag: a frame awaited at (%d, %d): %s\n", place.x, place.y,
                    failure.c_str());
        return false;
    }
    if (PollForFrameAt(dragged, place, kWaitTimeoutMs, seen, polls))
        return true;
    std::printf("bench-drag: the window stands at (%d, %d), but its frame never showed there\n",
                place.x, place.y);
    return false;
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
// The probe's figures are taken for the lens only.
bool RunPacedMoves(const DraggedWindow& dragged, const std::vector<LensPoint>& path,
                   PacedFigures* figures)
{
    bool probed = dragged.showsFrameAt == ShowsFrameAt;
    std::vector<INPUT> moves = PointerMoves(path);
    LensPoint before = WindowPosition(dragged.window);
    for (size_t i = 0; i < path.size(); ++i) {
        const LensPoint& pointer = path[i];
        LONG paintsBefore = probe->paints;
        LONGLONG sent = Now();
        SendPointerMove(moves[i]);
        LONGLONG seen;
        int polls;
        if (!WaitForFrameFor(dragged, pointer, before, &seen, &polls))
            return Fail("a paced move's frame never showed");
        before = LensPlaceFor(pointer);
        figures->toSeen.push_back(Milliseconds(seen - sent));
        figures->polls += polls;
        figures->pollingMs += Milliseconds(seen - sent);
        if (!probed)
            continue;
        figures->toHandled.push_back(Milliseconds(probe->lastMoveDone - sent));
        figures->toPainted.push_back(Milliseconds(probe->firstPaintDone - sent));
        figures->extraPaints += probe->paints - paintsBefore - 1;
    }
    return true;
}

// Presses the left button at `at` on the window and waits until the press
// has been handled (the window topmost for the drag), then makes one
// untimed move to `first` and waits for its frame.
bool StartDrag(const DraggedWindow& dragged, LensPoint at, LensPoint first)
{
    if (!MovePointerTo(at.x, at.y) || !WaitForHitTest(dragged.window, {at.x, at.y}))
        return Fail("the pointer did not reach the window to drag");
    PressButton(LeftButton);
    if (!WaitUntil([&] { return IsTopmost(dragged.window); }))
        return Fail("the press did not start a drag");
    LensPoint before = WindowPosition(dragged.window);
    SendPointerMove(AbsolutePointerMove({first.x, first.y}));
    LONGLONG seen;
    int polls;
    return WaitForFrameFor(dragged, first, before, &seen, &polls) ||
           Fail("the first move's frame never showed");
}

// Releases the button and waits until the window has ended its drag.
bool EndDrag(const DraggedWindow& dragged)
{
    ReleaseButton(LeftButton);
    return WaitUntil([&] { return !IsTopmost(dragged.window); }) ||
           Fail("the release did not end the drag");
}

// One window's share of a round: pressed at `*at`, one untimed move, the
// timed moves of `path`; `*at` becomes the last place of the pointer.
bool RunPacedRound(const DraggedWindow& dragged, LensPoint* at,
                   std::vector<LensPoint>::const_iterator path, int moves, PacedFigures* figures)
{
    if (!StartDrag(dragged, *at, path[0]) ||
        !RunPacedMoves(dragged, {path + 1, path + 1 + moves}, figures) || !EndDrag(dragged))
        return false;
    *at = path[moves];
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
bool RunBurst(const DraggedWindow& dragged, const std::vector<LensPoint>& path,
              BurstFigures* figures)
{
    LONG paintsBefore = probe->paints;
    LONG movesBefore = probe->moves;
    LONG repeatedBefore = probe->repeatedMoves;
    LONGLONG moveTicksBefore = probe->moveTicks;
    LONGLONG paintTicksBefore = probe->paintTicks;
    std::vector<INPUT> moves = PointerMoves(path);
    LONGLONG start = Now();
    for (size_t i = 0; i < path.size(); ++i) {
        WaitUntilTick(start, i * figures->gapMs);
        if (figures->gapMs > 0 && i % kSampleEvery == kSampleEvery - 1) {
            ++figures->samples;
            figures->samplesCurrent +=
                ShowsFrameAt(dragged.window, WindowPosition(dragged.window));
        }
        SendPointerMove(moves[i]);
    }
    LONGLONG sent = Now();
    LONG paintsAtEnd = probe->paints;
    LONGLONG seen;
    int polls;
    if (!WaitForFrameFor(dragged, path.back(), LensPlaceFor(path[path.size() - 2]), &seen,
                         &polls))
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
        WaitForLensFrame(dragged.window, BackdropPicture(BackdropOptions()), settings, 2000)
            .badBlocks;
    if (figures->badBlocks != 0)
        return Fail("a burst's last frame is not the frame of the last place");
    return true;
}

// Every burst in turn, each going on along the path where the last one ended.
bool RunBursts(const DraggedWindow& lens, std::vector<LensPoint>::const_iterator from,
               BurstFigures figures[])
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

// Z pressed `repeats` times, as a held key repeats, under one held
// modifier; every key-down repaints the lens at once. Waits on the probe's
// event until the lens has handled all those paints.
bool RunZoomStroke(unsigned modifier, const char* modifierName, int repeats)
{
    LONG before = probe->paints;
    InterlockedExchange(&probe->paintTarget, before + repeats);
    HoldKey('Z', repeats, modifier);
    if (WaitForSingleObject(paintsReached, kWaitTimeoutMs) == WAIT_OBJECT_0)
        return true;
    std::printf("bench-drag: of the %d paints of %s+Z held, the lens handled %ld in %lu ms\n",
                repeats, modifierName, probe->paints - before, kWaitTimeoutMs);
    return false;
}

// Ctrl+Z, then as many Shift+Z, which bring the zoom back where it was: the
// modifier is pressed once for kZoomRepeats paints, since the harness waits
// for a pressed modifier to stay down.
bool RunZoomPaints(int count)
{
    for (int sent = 0; sent < count; sent += 2 * kZoomRepeats)
        if (!RunZoomStroke(CtrlModifier, "Ctrl", kZoomRepeats) ||
            !RunZoomStroke(ShiftModifier, "Shift", kZoomRepeats))
            return false;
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

double FloorRatio(const PacedFigures& paced, const PacedFigures& floor, double fraction)
{
    return Percentile(paced.toSeen, fraction) / Percentile(floor.toSeen, fraction);
}

void PrintReport(const PacedFigures& paced, const PacedFigures& floor, const BurstFigures bursts[],
                 const MemoryFigures& memory)
{
    std::printf("Kestrum drag and memory benchmark, lens %d x %d at zoom %d.\n",
                kBuiltInSettings.size, kBuiltInSettings.size, kBuiltInSettings.zoom);
    std::printf("\nPaced drag: %d moves of %d px, each awaited; ms from SendInput. The floor:\n"
                "a window of the lens's size and region, moved by the same drag rule and\n"
                "SetWindowPos flags, painted by one BitBlt of a frame it holds. The two take\n"
                "%d turns, each with a window started afresh; each turn begins with a\n"
                "press and one untimed move.\n",
                kPacedMoves, kPathStep, kPacedRounds);
    std::printf("  %-36s %8s %8s %8s\n", "", "median", "p95", "max");
    PrintLatencyRow("lens's move handling done", paced.toHandled);
    PrintLatencyRow("first paint after it done", paced.toPainted);
    PrintLatencyRow("new frame read off the screen", paced.toSeen);
    PrintLatencyRow("floor: new frame read off the screen", floor.toSeen);
    std::printf("  %-36s %8.2f %8.2f\n", "floor-ratio", FloorRatio(paced, floor, 0.5),
                FloorRatio(paced, floor, 0.95));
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
    std::printf("  moves the platform lost, each ended by moving the pointer off and back: %d\n",
                lostMoves);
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
    std::printf("bench drag floor-ratio %.2f\n", FloorRatio(paced, floor, 0.5));
    std::printf("bench drag-p95 floor-ratio %.2f\n", FloorRatio(paced, floor, 0.95));
    std::printf("bench drag-frames-behind %d\n", bursts[0].paintsAfterLastMove);
    std::printf("bench drag-moves-per-paint %.2f\n", MovesPerPaint(bursts[0]));
    std::printf("bench private-bytes %lld\n", memory.atStart);
    std::printf("bench private-bytes-growth %lld\n", memory.samples.back() - memory.beforePaints);
    std::printf("bench private-bytes-budget %lld\n", MemoryBudget());
}

// ---------------------------------------------------------------- the run

// Ends a dragged window's process and waits until the backdrop shows again
// where the window stood: the next lens's snapshot must not hold it. The
// process is terminated, not closed: under Wine with no window manager, a
// window that closes waits 2 s while hiding for the window manager to
// withdraw it, 36 s over the paced rounds.
bool EndDragged(const StartedProcess& dragged)
{
    RECT rect = WindowRect(dragged.window);
    DWORD exitCode;
    if (!TerminateProcess(dragged.process, 0) || !WaitForExit(dragged, &exitCode))
        return Fail("an earlier dragged window did not end");
    return WaitUntil([&] {
               ScreenPicture shown = CaptureScreenRect(rect);
               for (const LensPoint& frame : kFrameProbes)
                   if (shown.colors[static_cast<size_t>(frame.y) * shown.width + frame.x] !=
                       BackdropColor(rect.left + frame.x, rect.top + frame.y))
                       return false;
               return true;
           }) ||
           Fail("the backdrop did not show again where a dragged window stood");
}

// Starts a floor window, ending any earlier one first, and waits until its
// frame shows where it stands.
bool StartDragFloor(StartedProcess* floor)
{
    if (floor->process != nullptr && !EndDragged(*floor))
        return false;
    std::string commandLine = "\"" + WindowsPath(DRAG_FLOOR_WINDOW_EXE_PATH) + "\"";
    if (!StartProgram(commandLine, nullptr, floor))
        return Fail("the floor window did not start");
    floor->window = WaitForWindowOf(*floor, kDragFloorClassName, kDragFloorTitle);
    LensPoint start = {kDragFloorStartLeft, kDragFloorStartTop};
    return (floor->window != nullptr &&
            WaitUntil([&] { return ShowsFloorFrameAt(floor->window, start); })) ||
           Fail("the floor window's frame never showed");
}

// A lens of its own for each turn: one that lost the activation (to the
// floor window, whose moves activate it as the lens's activate the lens)
// reads the screen again at its next paint, itself in it, and would magnify
// its own frame. The lens left running ends any earlier one first, and gets
// the probe.
bool StartLens(StartedProcess* lens, MemoryFigures* memory, HHOOK* hook)
{
    if (lens->process != nullptr && !EndDragged(*lens))
        return false;
    LensSettingsRecord settings = kBuiltInSettings;
    if (!StartKestrum(SettingsText(settings).c_str(), lens))
        return Fail("Kestrum did not start");
    memory->atStart = PrivateBytes(lens->process);
    memory->measure = PrivateBytesMeasure(lens->process);
    return InstallProbe(lens->window, hook);
}

LensPoint CentreOf(HWND window)
{
    POINT centre = WindowCentre(window);
    return {centre.x, centre.y};
}

// The floor window and the lens take turns, kPacedRounds times, so that
// both meet the machine's load alike, each turn with a window of its own
// started afresh. Each starts from its start place, the floor along
// `floorPath` and the lens along `lensPath`; the last lens is left running
// with the pointer at `*lensAt`, the end of its paced moves.
bool RunPacedRounds(StartedProcess* floor, StartedProcess* lens,
                    const std::vector<LensPoint>& floorPath,
                    const std::vector<LensPoint>& lensPath, LensPoint* lensAt, HHOOK* hook,
                    MemoryFigures* memory, PacedFigures* floorFigures, PacedFigures* lensFigures)
{
    const int moves = kPacedMoves / kPacedRounds;
    for (int round = 0; round < kPacedRounds; ++round) {
        if (!StartDragFloor(floor))
            return false;
        LensPoint floorAt = CentreOf(floor->window);
        if (!RunPacedRound({floor->window, ShowsFloorFrameAt}, &floorAt, floorPath.cbegin(), moves,
                           floorFigures) ||
            !StartLens(lens, memory, hook))
            return false;
        *lensAt = CentreOf(lens->window);
        if (!RunPacedRound({lens->window, ShowsFrameAt}, lensAt, lensPath.cbegin(), moves,
                           lensFigures))
            return false;
    }
    return true;
}

bool RunBenchmark(HANDLE* mapping, HHOOK* hook)
{
    MemoryFigures memory;
    memory.ownStart = PrivateBytes(GetCurrentProcess());
    StartedProcess backdrop;
    StartedProcess floor = {};
    StartedProcess lens = {};
    if (!StartBackdrop(BackdropOptions(), &backdrop) || !MapProbeCounters(mapping))
        return Fail("the backdrop did not start");
    memory.backdrop = PrivateBytes(backdrop.process);
    // Every window of a kind starts at the same place, its path with it.
    const int32_t half = kBuiltInSettings.size / 2;
    const int moves = kPacedMoves / kPacedRounds;
    std::vector<LensPoint> floorPath =
        SquarePath({kDragFloorStartLeft + half, kDragFloorStartTop + half}, moves + 1);
    LensPoint start = StartPosition(kBuiltInSettings.size, GetSystemMetrics(SM_CXSCREEN),
                                    GetSystemMetrics(SM_CYSCREEN));
    std::vector<LensPoint> path =
        SquarePath({start.x + half, start.y + half}, moves + 2 + kBursts * kBurstMoves);
    LensPoint at;
    PacedFigures paced;
    PacedFigures floorPaced;
    BurstFigures bursts[kBursts];
    if (!RunPacedRounds(&floor, &lens, floorPath, path, &at, hook, &memory, &floorPaced, &paced))
        return false;
    DraggedWindow lensDragged = {lens.window, ShowsFrameAt};
    auto next = path.cbegin() + moves + 1;
    if (!StartDrag(lensDragged, at, *next) || !RunBursts(lensDragged, next + 1, bursts) ||
        !EndDrag(lensDragged) || !MeasureMemoryOverPaints(lens, &memory))
        return false;
    PrintReport(paced, floorPaced, bursts, memory);
    return true;
}

}  // namespace

int main()
{
    HANDLE mapping = nullptr;
    HHOOK hook = nullptr;
    bool measured = RunBenchmark(&mapping, &hook);
    RemoveProbe(mapping, hook);
    EndTestSession();
    std::fflush(stdout);
    return measured ? 0 : 1;
}
