// Kestrum tests - the lens probe in a running lens: the one library
// (tests/programs/lens_probe_library.cpp) that the tests and the drag
// benchmark hook into the lens's thread. From there it counts and times
// what the lens's window procedure handles (paints, key-downs, mouse
// moves), and counts the lens's GDI and USER objects when asked
// (object_counts.h).
//
//   LensProbe probe;
//   AttachLensProbe(lens, &probe, &failure);
//   ... probe.shared->paints ...
#pragma once

#include <windows.h>

#include <string>

#include "tests/programs/lens_probe_shared.h"
#include "tests/support/processes.h"
#include "tests/support/session.h"

// The probe in one lens process, as the hooking side holds it.
struct LensProbe {
    LensProbeShared* shared;  // what the probe writes; null while none is attached
    HANDLE paintsReached;     // set by the probe when the paints reach `paintTarget`
    SessionItem item;         // the probe's end in the test's session
};

// Whether the probe watches the program's DeleteObject calls. Each watched
// call walks the process's handle table for the DCs the object may be
// selected into, which makes a paint of the lens slower by half; timing
// leaves them alone.
enum ProbeDeletes { WatchDeletes, LeaveDeletesAlone };

// Makes the lens's mapping and event, hooks the probe library into the
// lens's thread and waits until it runs there, wraps the lens's window
// procedure and, unless told, watches the program's DeleteObject calls.
// The test's session unhooks it and frees the mapping. False with the
// reason in `failure`.
bool AttachLensProbe(const StartedProcess& lens, LensProbe* probe, std::string* failure,
                     ProbeDeletes deletes = WatchDeletes);

// Unhooks the probe now and frees the mapping; the library stays in the
// lens process until it ends. Nothing on a probe never attached.
void DetachLensProbe(LensProbe* probe);

// Asks the probe for the lens's object counts and waits until it has taken
// them at the lens thread's next message. False with the reason in
// `failure` when the probe does not answer.
bool AskLensProbe(const StartedProcess& lens, const LensProbe& probe, std::string* failure);

// Waits until the lens has handled `paints` paints since the probe came;
// false when it has not within `timeoutMs`.
bool WaitForLensPaints(const LensProbe& probe, LONG paints, DWORD timeoutMs);

// "the lens took 4 key-downs since the probe came, the last key 0x5A with
// Shift held, Ctrl not", for messages: what the lens made of the keys sent.
std::string KeyDownsText(const LensProbe& probe);
