// Kestrum tests - what the lens probe library, hooked into the lens's
// thread, shares with the program that hooked it in (a test or the drag
// benchmark) through a named mapping of the lens's own.
#pragma once

#include <windows.h>

#include <string>

// The hook the probe library exports, by its undecorated name.
constexpr const char* kLensProbeHookName = "LensProbeGetMessageHook";

// GetObjectType's answers, OBJ_PEN (1) to OBJ_COLORSPACE (14), index the
// GDI counts.
constexpr int kGdiObjectTypes = 15;

// The mapping of the lens with that process id, and the auto-reset event
// the probe sets when `paints` reaches `paintTarget`; the hooking side makes
// both before the probe is loaded.
inline std::string LensProbeMappingName(DWORD lensProcessId)
{
    return "KestrumLensProbe-" + std::to_string(lensProcessId);
}

inline std::string LensProbePaintsEventName(DWORD lensProcessId)
{
    return "KestrumLensProbePaints-" + std::to_string(lensProcessId);
}

// The clock of the probe's times, the same in every process.
inline LONGLONG ProbeTicks()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The probe writes only from the lens's thread, but for the fields the
// hooking side sets. What the lens handled is what its window procedure
// handled since the probe wrapped it, however the message came (posted,
// sent or made by the platform); times are ProbeTicks values.
struct LensProbeShared {
    HWND lens;                          // set by the hooking side: the window to wrap
    LONG watchDeletes;                  // set by the hooking side: 1 to watch DeleteObject
    volatile LONG paintTarget;          // set by the hooking side: `paints` to set the event at
    volatile LONG attached;             // 1 once the probe has run in the lens's thread
    volatile LONG wrapped;              // 1 once it wraps the lens's window procedure
    volatile LONG watchingDeletes;      // 1 once the program's DeleteObject calls pass the probe
    volatile LONG requests;             // raised by the hooking side for each count it wants
    volatile LONG answers;              // set to `requests` once the object counts are taken
    volatile LONG paints;               // WM_PAINT messages the lens handled
    volatile LONG keyDowns;             // WM_KEYDOWN messages the lens handled
    volatile LONG lastKeyDown;          // the virtual key of the last of them
    volatile LONG lastKeyModifiers;     // Shift (1) and Ctrl (2) as GetKeyState had them for it
    volatile LONG moves;                // WM_MOUSEMOVE to a new pointer place the lens handled
    volatile LONG repeatedMoves;        // WM_MOUSEMOVE at the place of the one before
    volatile LONG paintsAtLastMove;     // `paints` when the latest move was handled
    volatile LONGLONG lastMoveDone;     // when the latest move's handling returned
    volatile LONGLONG firstPaintDone;   // when the first paint after that move returned
    volatile LONGLONG moveTicks;        // time spent inside the lens's handling of `moves`
    volatile LONGLONG paintTicks;       // time spent inside the lens's paints
    volatile LONG deletes;              // the program's DeleteObject calls
    volatile LONG deletesOfSelected;    // those whose object was selected into a DC then
    LONG gdiObjects[kGdiObjectTypes];   // live GDI objects of the lens process, by type
    LONG menus;                         // menus of the lens process
    LONG windows;                       // windows of the lens process
    LONG icons;                         // icons and cursors of the lens process
};
