// Kestrum drag benchmark - the lens's memory: its private bytes after its
// start against those of its floor, and over 10,000 zoom paints.
#pragma once

#include <windows.h>

#include <vector>

#include "tests/support/lens_probe.h"
#include "tests/support/processes.h"

const int kPaintRuns = 10000;
const int kPaintSamples = 5;  // private bytes read every kPaintRuns / kPaintSamples paints

struct MemoryFigures {
    const char* measure = "";
    long long atStart = 0;           // the lens once its first frame showed
    long long floorAtStart = 0;      // the memory floor once its window showed
    long long beforePaints = 0;
    std::vector<long long> samples;  // after each kPaintRuns / kPaintSamples paints
    DWORD gdiObjects = 0;
    DWORD gdiObjectsAfter = 0;
    long long backdrop = 0;          // the backdrop, a Wine process that paints once
    long long ownStart = 0;          // this console program before it did anything
    double paintingMs = 0;
};

// The private bytes of a process (process_memory.h).
long long PrivateBytes(HANDLE process);

// Which counter the platform fills for a process.
const char* PrivateBytesMeasure(HANDLE process);

// The floor of the lens's memory: a plain window of the same Wine that
// holds a snapshot-sized bitmap and two frames of the lens's size
// (plain_window.cpp --capture --frames), started as the lens is and read
// once its window shows; then ended, and the backdrop shows again there.
bool MeasureMemoryFloor(MemoryFigures* figures);

// The lens's private bytes over kPaintRuns zoom paints, Ctrl+Z and Shift+Z
// by turns, read every kPaintRuns / kPaintSamples; `probe` counts them.
bool MeasureMemoryOverPaints(const StartedProcess& lens, const LensProbe& probe,
                             MemoryFigures* figures);

// What the lens's own data needs at most, for reading: the snapshot, two
// frames and 4 MiB.
long long MemoryBudget();
