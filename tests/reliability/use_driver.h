// Kestrum reliability tests - hours of use, compressed: zoom keys and nudges
// that repaint the lens, and drags, sent in counts that the caller chooses,
// with the lens process's memory read before and after. The test and the
// soak program share it.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/test_support.h"

struct UseCounts {
    int paintCommands;  // zoom key presses and nudges, each one paint or more
    int dragMoves;      // pointer moves while the left button holds the lens
};

// What the lens has been through so far, and where it should be now.
struct UseState {
    LensSettingsRecord settings;  // with the zoom the keys have left
    int zoomSteps;
    int nudges;
    int dragMoves;
    int dragWaits;     // waits for the lens to follow the pointer, one every 100 moves and at the end
    // Waits that the lens ended only after the pointer moved again. Under Wine
    // the platform now and then loses the newest moves of a quick run: the
    // lens process's view of the cursor lags behind input sent from another
    // process, and when the lens moves its window under the pointer Wine
    // queues a move at that stale place, which takes the newest move's place
    // in the queue. How often depends on the machine's timing alone (Wine 8
    // about 1 wait in 600; Wine 10 on 2 cores up to 1 in 3), so no count is
    // a rule. What is the program's is asserted: at each stall the lens is
    // where an earlier move of the same run put it, and the next move ends
    // the stall.
    int stalledMoves;
};

// The lens the use is driven on: built-in settings over the backdrop, with
// the keyboard.
bool StartLensForUse(StartedProcess* backdrop, StartedProcess* lens, UseState* state);

// Sends the paint commands (zoom in and back out, nudges right and back
// left, in rounds) and then the drag moves, waiting after each round until
// the lens has handled it. False, with the reason in `failure`, as soon as
// the lens is not where the commands should have left it.
bool DriveUse(const StartedProcess& lens, const UseCounts& counts, UseState* state,
              std::string* failure);

// Whether the lens, once every input has been handled, shows exactly the
// frame for the state's settings at its place.
FrameComparison FinalFrame(const StartedProcess& lens, const UseState& state);

// How much the lens's private bytes may grow over a run once it has warmed
// up: allocator slack, never a frame or a bitmap per paint.
constexpr SIZE_T kPrivateGrowthTolerance = 512 * 1024;

// The warm-up before the first reading of the memory: the paths the run
// takes, each a few times.
constexpr UseCounts kWarmUp = {300, 200};
