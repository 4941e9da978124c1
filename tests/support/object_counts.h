// Kestrum tests - how many GDI and USER objects a process holds: the test
// process itself, or a running lens. A process may hold 10,000 of each on
// Windows: a lens that loses one bitmap per paint or one menu per right
// click stops working after a while, long before its memory shows it.
//
// On Windows the platform counts: GetGuiResources. Wine answers it with 0,
// so there the probe library (object_probe.cpp), hooked into the lens's
// thread, counts from inside the lens process, between two of its messages.
// It walks the handles rather than filling the tables until they refuse:
// a walk disturbs nothing, and under Wine the USER table is the whole
// session's, so a fill would count every process's objects and leave none
// for them (or the lens's next menu) meanwhile. The probe also counts the
// lens's paints and watches its DeleteObject calls.
//
// A test of a lens (register it with kestrum_add_gtest ... SERIAL):
//   StartKestrum(..., &lens); ObjectProbe probe = {};
//   AttachObjectProbe(lens, &probe, &failure);
//   CountObjectsOf(lens, probe, &before, &failure);  ... use ...
//   CountObjectsOf(lens, probe, &after, &failure);
//   EXPECT_EQ(before.gdiObjects, after.gdiObjects);
//   DetachObjectProbe(&probe);
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/programs/object_probe.h"
#include "tests/support/processes.h"

// ---------------------------------------------------------------- the test process

// Where the program under test runs in the test's own process (its shell
// and rendering libraries linked in), its GDI objects are counted by what is
// left: the handle table is filled with pens and emptied again.

// Pens that fill the calling process's GDI handle table but for
// `freeSlots` free slots; DeletePens frees them.
std::vector<HPEN> FillGdiTableBut(int freeSlots);
void DeletePens(std::vector<HPEN>* pens);

// How many more GDI objects the calling process could make now.
int FreeGdiSlots();

// ---------------------------------------------------------------- a running lens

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
    // Probe, since it was attached: the WM_PAINT messages for the lens
    // window its thread has taken; the program's own DeleteObject calls;
    // and those of them whose object was then selected into a DC of the
    // process. Windows refuses such a delete and the object stays, so each
    // loses one object there; Wine deletes the object once it is
    // deselected, so no count of objects shows them on Wine.
    int paints;
    int deletes;
    int deletesOfSelected;
};

// The probe in one lens process, and what the tests need to talk to it.
struct ObjectProbe {
    HANDLE mapping;
    ObjectProbeShared* shared;
    HMODULE library;
    HHOOK hook;
};

// Makes the lens's mapping, hooks the probe library into the lens's thread
// and waits until it runs there and watches the program's DeleteObject
// calls. False with the reason in `failure`.
bool AttachObjectProbe(const StartedProcess& lens, ObjectProbe* probe, std::string* failure);

// The counts of the lens process now, taken by the probe at the lens
// thread's next message, with GetGuiResources's totals where it answers.
// False with the reason in `failure` when the probe does not answer.
bool CountObjectsOf(const StartedProcess& lens, const ObjectProbe& probe,
                    ProcessObjectCounts* counts, std::string* failure);

// Unhooks the probe and frees the mapping; the library stays in the lens
// process until it ends. Safe on a probe never attached.
void DetachObjectProbe(ObjectProbe* probe);

// "the lens took 4 key-downs since the probe came, the last key 0x5A with
// Shift held, Ctrl not", for messages: what the lens made of the keys sent.
std::string KeyDownsText(const ObjectProbe& probe);

// "GDI 89 (pens 6, ..., bitmaps 23, ...), USER 10 (menus 0, windows 3, icons
// and cursors 7); since the probe came: 12 paints, ...", for messages.
std::string CountsText(const ProcessObjectCounts& counts);
