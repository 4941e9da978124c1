// Kestrum drag benchmark - the runs of pointer moves over a dragged window:
// paced moves, each awaited until its frame shows, and bursts sent without
// waiting, each gap timed.
#pragma once

#include <vector>

#include "bench/drag_frames.h"

// Moves of a burst, and the gaps between the moves of each burst: none,
// then mice reporting at 1,000, 500, 250 and 125 Hz. The first is the burst
// the script lines report.
const int kBurstMoves = 1000;
const double kBurstGapsMs[] = {0.0, 1.0, 2.0, 4.0, 8.0};
const int kBursts = sizeof kBurstGapsMs / sizeof kBurstGapsMs[0];

struct PacedFigures {
    std::vector<double> toHandled;  // input sent to the lens's move handling done
    std::vector<double> toPainted;  // input sent to the first paint after it done
    std::vector<double> toSeen;     // input sent to the new frame read off the screen
    long polls = 0;
    double pollingMs = 0;
    int extraPaints = 0;            // paints beyond one per move
};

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

// Presses the left button at `at` on the window and waits until the press
// has been handled (the window topmost for the drag), then makes one
// untimed move to `first` and waits for its frame.
bool StartDrag(const DraggedWindow& dragged, LensPoint at, LensPoint first);

// Releases the button and waits until the window has ended its drag.
bool EndDrag(const DraggedWindow& dragged);

// One window's share of a round: pressed at `*at`, one untimed move to
// `path[0]`, then `moves` timed moves along the rest of `path`, each awaited
// until its frame shows; `*at` becomes the last place of the pointer. The
// probe's figures are taken where the window has a probe.
bool RunPacedRound(const DraggedWindow& dragged, LensPoint* at,
                   std::vector<LensPoint>::const_iterator path, int moves, PacedFigures* figures);

// Every burst in turn, over the lens that is dragged now, each going on
// along the path from `from` where the last one ended.
bool RunBursts(const DraggedWindow& lens, std::vector<LensPoint>::const_iterator from,
               BurstFigures figures[kBursts]);

// Says what went wrong and returns false.
bool Fail(const char* what);
