// Kestrum drag benchmark - frames of the dragged windows found on the screen.
#include "bench/drag_frames.h"

#include <cstdio>
#include <string>

#include "bench/drag_floor.h"
#include "bench/timing.h"
#include "settings/lens_settings.h"
#include "tests/programs/backdrop_pattern.h"
#include "tests/support/drag.h"
#include "tests/support/screen.h"
#include "tests/support/wait.h"
#include "tests/support/window_reads.h"

namespace {

// Steps along each side of the square path.
const int kPathSideSteps = 90;

// How long a window may take to follow a move before the move counts as
// lost.
const DWORD kStallTimeoutMs = 3000;

// Four frame pixels in the lower half, off the grid, the crosshair and the
// colour text.
const LensPoint kFrameProbes[4] = {{34, 90}, {122, 90}, {66, 130}, {98, 106}};

int lostMoves;  // moves the platform lost, each ended by moving the pointer again

// A quick look for a frame at `place`: the probe pixels of the S x S square
// there show what `expected` gives for them.
template <typename Expected>
bool ProbesShow(LensPoint place, Expected expected)
{
    const int32_t S = kBuiltInSettings.size;
    RECT rect = {place.x, place.y, place.x + S, place.y + S};
    ScreenPicture shown = CaptureScreenRect(rect);
    for (const LensPoint& frame : kFrameProbes)
        if (shown.colors[static_cast<size_t>(frame.y) * S + frame.x] != expected(frame))
            return false;
    return true;
}

// Polls for up to `timeoutMs` until the window shows its frame at `place`.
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

}  // namespace

bool ShowsLensFrameAt(HWND lens, LensPoint place)
{
    const int32_t S = kBuiltInSettings.size;
    SourceSquare square = SourceSquareFor(S, kBuiltInSettings.zoom, place);
    return StandsAt(lens, place) && ProbesShow(place, [&](LensPoint frame) {
               return BackdropColor(square.left + frame.x * square.side / S,
                                    square.top + frame.y * square.side / S);
           });
}

bool ShowsFloorFrameAt(HWND floor, LensPoint place)
{
    return StandsAt(floor, place) && ProbesShow(place, [&](LensPoint frame) {
               return DragFloorColor(frame.x - place.x, frame.y - place.y);
           });
}

bool BackdropShowsAt(LensPoint place)
{
    return ProbesShow(place, [&](LensPoint frame) {
        return BackdropColor(place.x + frame.x, place.y + frame.y);
    });
}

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

LensPoint PlaceFor(LensPoint pointer)
{
    return DraggedPosition(pointer, kBuiltInSettings.size, kBuiltInSettings.zoom,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

bool WaitForFrameFor(const DraggedWindow& dragged, LensPoint pointer, LensPoint before,
                     LONGLONG* seen, int* polls)
{
    LensPoint place = PlaceFor(pointer);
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

int LostMoves()
{
    return lostMoves;
}
