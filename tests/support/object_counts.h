// Kestrum tests - how many GDI and USER objects a running lens holds. A
// process may hold 10,000 of each on Windows: a lens that loses one bitmap
// per paint or one menu per right click stops working after a while, long
// before its memory shows it.
//
// On Windows the platform counts: GetGuiResources. Wine answers it with 0,
// so there the lens probe (lens_probe.h), hooked into the lens's thread,
// counts from inside the lens process, between two of its messages.
// It walks the handles rather than filling the tables until they refuse:
// a walk disturbs nothing, and under Wine the USER table is the whole
// session's, so a fill would count every process's objects and leave none
// for them (or the lens's next menu) meanwhile. The probe also counts the
// lens's paints and watches its DeleteObject calls.
//
// A test of a lens (register it with kestrum_add_gtest ... SERIAL):
//   StartKestrum(..., &lens); LensProbe probe;
//   AttachLensProbe(lens, &probe, &failure);
//   CountObjectsOf(lens, probe, &before, &failure);  ... use ...
//   CountObjectsOf(lens, probe, &after, &failure);
//   EXPECT_EQ(before.gdiObjects, after.gdiObjects);
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/lens_probe.h"
#include "tests/support/processes.h"

struct ProcessObjectCounts {
    // True when GetGuiResources answered (Windows): the two totals are then
    // its answers. The probe's counts by kind below come from walks made for
    // Wine's handles.
    bool fromPlatform;
    // Every GDI object the process holds: Windows, GR_GDIOBJECTS; Wine, the
    // probe's walk over the process's own handle table, stock objects and
    // the platform's own objects of the process (cached DCs, fonts) included.
    int gdiObjects;
    // Windows, GR_USEROBJECTS: every USER object of the process. Wine, the
    // probe's: the menus, icons and cursors among the session's USER
    // handles that resolve in the process, and the windows the process owns
    // (dialogs and their controls, popup menu windows, the platform's own
    // windows of the process). Hooks, accelerator tables and the like are
    // not counted there. Wine has no per-process limit on USER objects; the
    // 10,000 is Windows's.
    int userObjects;
    // Probe: the GDI objects by GetObjectType's answer (OBJ_BITMAP, OBJ_DC,
    // OBJ_MEMDC, ...), and the USER objects by kind.
    int gdiByType[kGdiObjectTypes];
    int menus;
    int windows;
    int icons;
    // Probe, since it was attached: the paints the lens's window handled;
    // the program's own DeleteObject calls;
    // and those of them whose object was then selected into a DC of the
    // process. Windows refuses such a delete and the object stays, so each
    // loses one object there; Wine deletes the object once it is
    // deselected, so no count of objects shows them on Wine.
    int paints;
    int deletes;
    int deletesOfSelected;
};

// The counts of the lens process now, taken by the probe at the lens
// thread's next message, with GetGuiResources's totals where it answers.
// False with the reason in `failure` when the probe does not answer.
bool CountObjectsOf(const StartedProcess& lens, const LensProbe& probe,
                    ProcessObjectCounts* counts, std::string* failure);

// "GDI 89 (pens 6, ..., bitmaps 23, ...), USER 10 (menus 0, windows 3, icons
// and cursors 7); since the probe came: 12 paints, ...", for messages.
std::string CountsText(const ProcessObjectCounts& counts);
