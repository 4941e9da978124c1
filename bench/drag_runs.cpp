// Kestrum drag benchmark - paced moves and bursts.
#include "bench/drag_runs.h"

#include <cstdio>

#include "bench/timing.h"
#include "settings/lens_settings.h"
#include "tests/support/backdrop.h"
#include "tests/support/frames.h"
#include "tests/support/input.h"
#include "tests/support/sendinput_input.h"
#include "tests/support/wait.h"
#include "tests/support/window_reads.h"
#include "tests/support/workarounds.h"

namespace {

// Moves of a paced burst between two screen samples.
const int kSampleEvery = 10;

// The pointer moves to `path`'s places, made ahead of the moves that are
// timed. They bypass the input interface (input.h), whose move waits for
// the pointer and would be timed with it: each goes to the platform in one
// SendInput call, as a mouse's report comes, and the time runs from there.
std::vector<INPUT> PointerMoves(const std::vector<LensPoint>& path)
{
    std::vector<INPUT> moves;
    for (const LensPoint& place : path)
        moves.push_back(AbsolutePointerMove({place.x, place.y}));
    return moves;
}

void SendPointerMove(INPUT move)
{
    SendInput(1, &move, sizeof move);
}

// One move at a time: sends it, then waits until its frame is on the screen.
bool RunPacedMoves(const DraggedWindow& dragged, const std::vector<LensPoint>& path,
                   PacedFigures* figures)
{
    const LensProbeShared* probe = dragged.probe;
    std::vector<INPUT> moves = PointerMoves(path);
    LensPoint before = WindowPosition(dragged.window);
    for (size_t i = 0; i < path.size(); ++i) {
        LONG paintsBefore = probe != nullptr ? probe->paints : 0;
        LONGLONG sent = Now();
        SendPointerMove(moves[i]);
        LONGLONG seen;
        int polls;
        if (!WaitForFrameFor(dragged, path[i], before, &seen, &polls))
            return Fail("a paced move's frame never showed");
        before = PlaceFor(path[i]);
        figures->toSeen.push_back(Milliseconds(seen - sent));
        figures->polls += polls;
        figures->pollingMs += Milliseconds(seen - sent);
        if (probe == nullptr)
            continue;
        figures->toHandled.push_back(Milliseconds(probe->lastMoveDone - sent));
        figures->toPainted.push_back(Milliseconds(probe->firstPaintDone - sent));
        figures->extraPaints += probe->paints - paintsBefore - 1;
    }
    return true;
}

// One burst: the moves sent `figures->gapMs` apart, then the frame of the
// last place awaited and judged in full. With gaps, every kSampleEvery-th
// gap ends with a look at the screen: does the lens, a whole gap after the
// previous move, show the frame of the place it stands at?
bool RunBurst(const DraggedWindow& dragged, const std::vector<LensPoint>& path,
              BurstFigures* figures)
{
    const LensProbeShared* probe = dragged.probe;
    LONG paintsBefore = probe->paints;
    LONG movesBefore = probe->moves;
    LONG repeatedBefore = probe->repeatedMoves;
    LONGLONG moveTicksBefore = probe->moveTicks;
    LONGLONG paintTicksBefore = probe->paintTicks;
    std::vector<INPUT> moves = PointerMoves(path);
    LONGLONG start = Now();
    for (size_t i = 0; i < path.size(); ++i) {
        SpinUntil(start, i * figures->gapMs);
        if (figures->gapMs > 0 && i % kSampleEvery == kSampleEvery - 1) {
            ++figures->samples;
            figures->samplesCurrent +=
                dragged.showsFrameAt(dragged.window, WindowPosition(dragged.window));
        }
        SendPointerMove(moves[i]);
    }
    LONGLONG sent = Now();
    LONG paintsAtEnd = probe->paints;
    LONGLONG seen;
    int polls;
    if (!WaitForFrameFor(dragged, path.back(), PlaceFor(path[path.size() - 2]), &seen, &polls))
        return Fail("a burst's last frame never showed");
    LONG paintsSeen = probe->paints;
    figures->sendingMs = Milliseconds(sent - start);
    figures->settleMs = Milliseconds(seen - sent);
    figures->movesHandled = probe->moves - movesBefore;
    figures->repeatedMoves = probe->repeatedMoves - repeatedBefore;
    figures->paints = paintsSeen - paintsBefore;
    figures->paintsAfterBurst = paintsSeen - paintsAtEnd;
    figures->paintsAfterLastMove = paintsSeen - probe->paintsAtLastMove;
    figures->moveHandlingMs =
        Milliseconds(probe->moveTicks - moveTicksBefore) / figures->movesHandled;
    figures->paintHandlingMs = Milliseconds(probe->paintTicks - paintTicksBefore) / figures->paints;
    LensSettingsRecord settings = kBuiltInSettings;
    figures->badBlocks =
        WaitForLensFrame(dragged.window, BackdropPicture(BackdropOptions()), settings, 2000)
            .badBlocks;
    if (figures->badBlocks != 0)
        return Fail("a burst's last frame is not the frame of the last place");
    return true;
}

}  // namespace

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

bool EndDrag(const DraggedWindow& dragged)
{
    ReleaseButton(LeftButton);
    return WaitUntil([&] { return !IsTopmost(dragged.window); }) ||
           Fail("the release did not end the drag");
}

bool RunPacedRound(const DraggedWindow& dragged, LensPoint* at,
                   std::vector<LensPoint>::const_iterator path, int moves, PacedFigures* figures)
{
    if (!StartDrag(dragged, *at, path[0]) ||
        !RunPacedMoves(dragged, {path + 1, path + 1 + moves}, figures) || !EndDrag(dragged))
        return false;
    *at = path[moves];
    return true;
}

bool RunBursts(const DraggedWindow& lens, std::vector<LensPoint>::const_iterator from,
               BurstFigures figures[kBursts])
{
    for (int burst = 0; burst < kBursts; ++burst, from += kBurstMoves) {
        figures[burst].gapMs = kBurstGapsMs[burst];
        if (!RunBurst(lens, {from, from + kBurstMoves}, &figures[burst]))
            return false;
    }
    return true;
}

bool Fail(const char* what)
{
    std::printf("bench-drag: %s\n", what);
    return false;
}
