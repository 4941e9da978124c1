// Kestrum drag benchmark - the windows it drags and how it tells that one
// shows its frame at a place: the lens, whose frame magnifies the backdrop
// there, and the floor windows, whose frame shows their pattern shifted by
// the place.
#pragma once

#include <windows.h>

#include <vector>

#include "lens/geometry.h"
#include "tests/programs/lens_probe_shared.h"

// Pixels per move along the benchmark's paths.
const int kPathStep = 2;

// A window the benchmark drags, how to tell that its frame shows, and the
// probe in it (the lens's; null for a floor window).
struct DraggedWindow {
    HWND window;
    bool (*showsFrameAt)(HWND window, LensPoint place);
    const LensProbeShared* probe;
};

// The lens's frame at `place`: a few probe pixels show the backdrop pixels
// the frame magnifies there.
bool ShowsLensFrameAt(HWND lens, LensPoint place);

// A floor window's frame at `place`: the probe pixels show its pattern
// shifted by the place (see drag_floor.h).
bool ShowsFloorFrameAt(HWND floor, LensPoint place);

// Whether the backdrop shows again at the probe pixels of a frame at
// `place`: nothing of a window that stood there is left.
bool BackdropShowsAt(LensPoint place);

// Pointer positions, kPathStep apart, round a square whose top-left corner
// is `start`: every position differs from the one before it.
std::vector<LensPoint> SquarePath(LensPoint start, int count);

// The top-left of a built-in lens (or a floor window) for a pointer, by the
// drag rule.
LensPoint PlaceFor(LensPoint pointer);

// Waits until the window, which stood at `before`, shows the frame that the
// drag rule gives for the pointer at `pointer`, polling as fast as the
// screen can be read; the time it was first seen goes to `seen`, the looks
// taken to `polls`. The platform now and then holds the newest move of a
// quick run back until the pointer moves again: after a while the support's
// drag step takes the move over (the pointer a pixel aside and back), and
// the lost move is counted.
bool WaitForFrameFor(const DraggedWindow& dragged, LensPoint pointer, LensPoint before,
                     LONGLONG* seen, int* polls);

// Moves the platform lost so far, each ended by moving the pointer again.
int LostMoves();
