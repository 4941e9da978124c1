// Kestrum tests - what the object probe library, hooked into the lens's
// thread, and the tests share through a named mapping of the lens's own.
#pragma once

#include <windows.h>

#include <string>

// The hook the probe library exports, by its undecorated name.
constexpr const char* kObjectProbeHookName = "ObjectProbeGetMessageHook";

// GetObjectType's answers, OBJ_PEN (1) to OBJ_COLORSPACE (14), index the
// GDI counts.
constexpr int kGdiObjectTypes = 15;

// The mapping of the lens with that process id; the tests make it before
// the probe is loaded.
inline std::string ObjectProbeMappingName(DWORD lensProcessId)
{
    return "KestrumObjectProbe-" + std::to_string(lensProcessId);
}

// The probe writes only from the lens's thread.
struct ObjectProbeShared {
    HWND lens;                     // set by the tests: the window whose paints count
    volatile LONG attached;        // 1 once the probe runs in the lens's thread
    volatile LONG watchingDeletes; // 1 once the program's DeleteObject calls pass the probe
    volatile LONG requests;        // raised by the tests for each count they want
    volatile LONG answers;         // set to `requests` once the counts below are taken
    volatile LONG paints;          // WM_PAINT messages the lens's thread has taken for `lens`
    volatile LONG keyDowns;        // WM_KEYDOWN messages the lens's thread has taken for `lens`
    volatile LONG lastKeyDown;     // the virtual key of the last of them
    volatile LONG lastKeyModifiers;  // Shift (1) and Ctrl (2) as GetKeyState had them for it
    volatile LONG deletes;         // the program's DeleteObject calls
    volatile LONG deletesOfSelected;  // those whose object was selected into a DC then
    LONG gdiObjects[kGdiObjectTypes];  // live GDI objects of the lens process, by type
    LONG menus;                    // menus of the lens process
    LONG windows;                  // windows of the lens process
    LONG icons;                    // icons and cursors of the lens process
};
