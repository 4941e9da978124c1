// Kestrum drag benchmark - the counters that the probe library, loaded into
// the lens's process, keeps in a named mapping for the benchmark to read.
#pragma once

#include <windows.h>

// Name of the mapping; the benchmark makes it before the probe is loaded.
constexpr const char* kDragProbeMappingName = "KestrumDragProbeCounters";

// Name of the auto-reset event the probe sets when `paints` reaches
// `paintTarget`; the benchmark makes it with the mapping.
constexpr const char* kDragProbePaintsEventName = "KestrumDragProbePaintsReached";

// The hook the probe library exports, by its undecorated name.
constexpr const char* kDragProbeHookName = "DragProbeGetMessageHook";

// Written only by the lens's thread once the probe wraps its window
// procedure, but for the two the benchmark sets; times are
// QueryPerformanceCounter values.
struct DragProbeCounters {
    HWND lens;                         // set by the benchmark: the window to wrap
    volatile LONG paintTarget;         // set by the benchmark: `paints` to set the event at
    volatile LONG wrapped;             // 1 once the window procedure is wrapped
    volatile LONG paints;              // WM_PAINT messages the lens has handled
    volatile LONG moves;               // WM_MOUSEMOVE to a new pointer place the lens has handled
    volatile LONG repeatedMoves;       // WM_MOUSEMOVE at the place of the one before
    volatile LONG paintsAtLastMove;    // `paints` when the latest move was handled
    volatile LONGLONG lastMoveDone;    // when the latest move's handling returned
    volatile LONGLONG firstPaintDone;  // when the first paint after that move returned
    volatile LONGLONG moveTicks;       // time spent inside the lens's handling of `moves`
    volatile LONGLONG paintTicks;      // time spent inside the lens's paints
};
