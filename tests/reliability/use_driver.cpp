// Kestrum reliability tests - driving hours of use on a running lens.
#include "tests/reliability/use_driver.h"

#include <algorithm>
#include <vector>

namespace {

// A round: the zoom up and back, the lens right and back. Kept well inside
// the zoom range and the screen, so each round ends where it began: from
// zoom 8 at S 160, 40 steps in reach 48 and 40 out come back to 8, never
// held at 1 or S.
const int kZoomStepsPerDirection = 40;
const int kNudgesPerDirection = 10;
const int kRoundCommands = 2 * kZoomStepsPerDirection + 2 * kNudgesPerDirection;

// Drag moves between two waits for the lens to follow the pointer, and how
// long the lens may take before the move counts as stalled.
const int kMovesPerWait = 100;
const DWORD kStallTimeoutMs = 3000;

// The crosshair crossing k = S/2 + Z/2 of the driven lens (S 160, Z 8): the
// frame pixel that a drag keeps under a pointer on the screen.
const int32_t kCrossing = 84;

std::string PlaceName(LensPoint p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

bool DriveRound(const StartedProcess& lens, int commands, UseState* state, std::string* failure)
{
    LensPoint start = WindowPosition(lens.window);
    int zoomSteps = commands * kZoomStepsPerDirection / kRoundCommands;
    int nudges = (commands - 2 * zoomSteps) / 2;
    HoldKey('Z', zoomSteps, CtrlModifier);
    HoldKey('Z', zoomSteps, ShiftModifier);
    HoldKey(VK_RIGHT, nudges);
    HoldKey(VK_LEFT, nudges);
    state->zoomSteps += 2 * zoomSteps;
    state->nudges += 2 * nudges;
    if (!WaitForInputHandled()) {
        *failure = "the lens did not answer a copy after a round of keys";
        return false;
    }
    if (!WaitForPosition(lens.window, start)) {
        *failure = "nudges right and back left left the lens at " +
                   PlaceName(WindowPosition(lens.window)) + ", not " + PlaceName(start);
        return false;
    }
    return true;
}

// Pointer offsets from the press point: a triangle wave each way, with
// periods that do not divide each other, so the moves are small and large,
// in every direction.
POINT DragOffset(int move)
{
    auto triangle = [](int i, int period, int amplitude) {
        int phase = i % period;
        int half = period / 2;
        return (phase < half ? phase : period - phase) * 2 * amplitude / period - amplitude / 2;
    };
    return {triangle(move * 7, 97, 300), triangle(move * 5, 89, 200)};
}

bool IsAt(HWND hwnd, LensPoint expected)
{
    LensPoint now = WindowPosition(hwnd);
    return now.x == expected.x && now.y == expected.y;
}

LensPoint DraggedUnder(POINT pointer)
{
    return {pointer.x - kCrossing, pointer.y - kCrossing};
}

// Whether the lens is where one of the moves since the last wait put it.
bool FollowedAnEarlierMove(HWND lens, const std::vector<POINT>& moves)
{
    LensPoint now = WindowPosition(lens);
    return std::any_of(moves.begin(), moves.end(), [&](POINT pointer) {
        LensPoint under = DraggedUnder(pointer);
        return under.x == now.x && under.y == now.y;
    });
}

// Waits until the drag rule has put the lens under the last of `moves`, the
// pointer's places since the last wait. Where the platform lost the newest
// of them (see UseState), the lens must be under an earlier one; the
// pointer then goes one pixel off and back (NudgeUntilFollowed), and the
// stall is counted.
bool WaitForDraggedTo(const StartedProcess& lens, const std::vector<POINT>& moves,
                      UseState* state, std::string* failure)
{
    POINT pointer = moves.back();
    LensPoint expected = DraggedUnder(pointer);
    ++state->dragWaits;
    if (WaitUntil([&] { return IsAt(lens.window, expected); }, kStallTimeoutMs))
        return true;
    ++state->stalledMoves;
    if (!FollowedAnEarlierMove(lens.window, moves)) {
        *failure = "the lens stopped at " + PlaceName(WindowPosition(lens.window)) +
                   ", under none of the pointer's places since the last wait; the last was " +
                   PlaceName({pointer.x, pointer.y});
        return false;
    }
    if (NudgeUntilFollowed(pointer, {pointer.x + 1, pointer.y}, kStallTimeoutMs,
                           [&] { return IsAt(lens.window, expected); }))
        return true;
    *failure = "the pointer at " + PlaceName({pointer.x, pointer.y}) + " left the lens at " +
               PlaceName(WindowPosition(lens.window)) + ", not " + PlaceName(expected);
    return false;
}

// The last move goes back to the press point, on the crosshair, so the lens
// ends where it began and repeated drags do not wander off the screen.
bool DriveDrag(const StartedProcess& lens, int moves, UseState* state, std::string* failure)
{
    POINT press = ScreenPointOf(lens.window, kCrossing, kCrossing);
    // The pointer is moved off the press point and back: the platform sends
    // a press to the window under the pointer's last move, and the lens may
    // have moved under a pointer at rest.
    if (!MovePointerTo(press.x + 1, press.y) || !MovePointerTo(press.x, press.y)) {
        *failure = "the pointer did not reach the lens";
        return false;
    }
    if (!WaitForHitTest(lens.window, press)) {
        *failure = "the platform puts " + HitTestName(press) + ", not the lens, at " +
                   PlaceName({press.x, press.y});
        return false;
    }
    PressButton(LeftButton);
    if (!WaitUntil([&] { return IsTopmost(lens.window); })) {
        ReleaseButton(LeftButton);
        *failure = "a press on the lens at " + PlaceName({press.x, press.y}) +
                   " started no drag";
        return false;
    }
    std::vector<POINT> sinceWait = {press};
    for (int move = 1; move <= moves; ++move) {
        POINT offset = move == moves ? POINT{0, 0} : DragOffset(move);
        POINT pointer = {press.x + offset.x, press.y + offset.y};
        if (!MovePointerTo(pointer.x, pointer.y)) {
            ReleaseButton(LeftButton);
            *failure = "the pointer did not arrive during the drag";
            return false;
        }
        ++state->dragMoves;
        sinceWait.push_back(pointer);
        if (move % kMovesPerWait != 0 && move != moves)
            continue;
        if (!WaitForDraggedTo(lens, sinceWait, state, failure)) {
            ReleaseButton(LeftButton);
            return false;
        }
        sinceWait = {pointer};
    }
    ReleaseButton(LeftButton);
    if (!WaitForInputHandled()) {
        *failure = "the lens did not answer a copy after the drag";
        return false;
    }
    return true;
}

}  // namespace

bool StartLensForUse(StartedProcess* backdrop, StartedProcess* lens, UseState* state)
{
    *state = {kBuiltInSettings, 0, 0, 0, 0, 0};
    return StartBackdrop(BackdropOptions(), backdrop) &&
           StartLensWithKeyboard(kBuiltInSettings, lens);
}

bool DriveUse(const StartedProcess& lens, const UseCounts& counts, UseState* state,
              std::string* failure)
{
    for (int sent = 0; sent < counts.paintCommands; sent += kRoundCommands)
        if (!DriveRound(lens, std::min(kRoundCommands, counts.paintCommands - sent), state,
                        failure))
            return false;
    return counts.dragMoves == 0 || DriveDrag(lens, counts.dragMoves, state, failure);
}

FrameComparison FinalFrame(const StartedProcess& lens, const UseState& state)
{
    return WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()), state.settings);
}
