// Kestrum tests - what the platform says of another process's memory and
// objects, for the long-use tests and the memory benchmark.
#pragma once

#include <windows.h>

// The process's memory as the platform reports it; `answered` false when it
// does not.
struct ProcessFigures {
    bool answered;
    // PROCESS_MEMORY_COUNTERS_EX.PrivateUsage where the platform fills it
    // in. Wine leaves it 0; its PagefileUsage follows the process's resident
    // anonymous memory, heaps and bitmaps' pixels included (a new 1024 x 768
    // bitmap, once filled, adds 3.5 MiB; freeing it gives 3 MiB back), and
    // is taken then.
    SIZE_T privateBytes;
    bool fromPagefileUsage;
    DWORD gdiObjects;     // GetGuiResources(GR_GDIOBJECTS)
    DWORD userObjects;    // GetGuiResources(GR_USEROBJECTS)
};

ProcessFigures ReadProcessFigures(HANDLE process);
