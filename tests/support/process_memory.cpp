// Kestrum tests - another process's memory and objects.
#include "tests/support/process_memory.h"

#include <psapi.h>

ProcessFigures ReadProcessFigures(HANDLE process)
{
    ProcessFigures figures = {};
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    figures.answered = GetProcessMemoryInfo(
        process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters) != 0;
    figures.fromPagefileUsage = counters.PrivateUsage == 0;
    figures.privateBytes =
        figures.fromPagefileUsage ? counters.PagefileUsage : counters.PrivateUsage;
    figures.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    figures.userObjects = GetGuiResources(process, GR_USEROBJECTS);
    return figures;
}
