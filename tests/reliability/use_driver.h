// Kestrum reliability tests - hours of use, compressed: zoom keys and nudges
// that repaint the lens, and drags, sent in counts that the caller chooses,
// with the lens process's memory read before and after. The test and the
// soak program share it.
#pragma once

#include <windows.h>

#include <string>

#include "tests/commands/command_driver.h"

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
    int stalledMoves;  // waits that the lens ended only after the pointer moved again
};

// The lens's memory as the platform reports it; `answered` false when it
// does not.
struct ProcessFigures {
    bool answered;
    // PROCESS_MEMORY_COUNTERS_EX.PrivateUsage; Wine leaves it 0 and counts
    // the same committed private memory in PagefileUsage, taken then.
    SIZE_T privateBytes;
    bool fromPagefileUsage;
    DWORD gdiObjects;     // GetGuiResources(GR_GDIOBJECTS)
    DWORD userObjects;    // GetGuiResources(GR_USEROBJECTS)
};

ProcessFigures ReadProcessFigures(HANDLE process);

// The lens the use is driven on: built-in settings over the backdrop, with
// the keyboard.
bool StartLensForUse(StartedProcess* backdrop, StartedProcess* lens, UseState* state);

// Sends the paint commands (zoom in and back out, nudges right and back
// left, in rounds) and then the drag moves, waiting after each round until
// the lens has handled it. False, with the reason in `failure`, as soon as
// the lens is not where the commands should have left it.
bool DriveUse(const StartedProcess& lens, const UseCounts& counts, UseState* state,
              std::string* failure);

// How many waits for the lens to follow may pass for each one that stalls.
// The platform now and then hands the lens, which holds the capture and is
// the foreground window, the drag's last move before a pause only once the
// pointer moves again; it happens where that move leaves the lens's region
// in one step. Measured in soaks: Wine 8 about 1 wait in 500, Wine 10 about
// 1 in 5 (8 of 44, 4 of 22). Each stall must still end with the next move,
// and more than one wait in three stalling is a fault of the program.
constexpr int kDragWaitsPerStall = 3;

// Whether the stalls stayed within that bound.
bool StallsWithinBound(const UseState& state);

// Whether the lens, once every input has been handled, shows exactly the
// frame for the state's settings at its place.
FrameComparison FinalFrame(const StartedProcess& lens, const UseState& state);

// How much the lens's private bytes may grow over a run once it has warmed
// up: allocator slack, never a frame or a bitmap per paint.
constexpr SIZE_T kPrivateGrowthTolerance = 512 * 1024;

// The warm-up before the first reading of the memory: the paths the run
// takes, each a few times.
constexpr UseCounts kWarmUp = {300, 200};
