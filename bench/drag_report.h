// Kestrum drag benchmark - the report: the tables for reading, then one
// `bench <case> <figure> <value>` line per figure for scripts.
#pragma once

#include "bench/drag_runs.h"
#include "bench/memory_run.h"

// The lens's paced moves against its two floors (the bare one, and the
// full one that does what every window of the program must), the bursts
// and the memory.
struct DragReport {
    PacedFigures lens;
    PacedFigures bareFloor;
    PacedFigures fullFloor;
    BurstFigures bursts[kBursts];
    MemoryFigures memory;
};

void PrintReport(const DragReport& report);
