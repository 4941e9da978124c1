// Kestrum tests - the lens probe hooked in and asked.
#include "tests/support/lens_probe.h"

#include <cstdio>

#include "tests/support/paths.h"
#include "tests/support/wait.h"

namespace {

bool Fail(std::string* failure, const std::string& what)
{
    *failure = what + " (error " + std::to_string(GetLastError()) + ")";
    return false;
}

// A posted message, so that the lens's thread takes one from its queue and
// the hook runs; a sent one would not pass the hook.
bool NudgeLensThread(const StartedProcess& lens)
{
    return PostMessageA(lens.window, WM_NULL, 0, 0) != 0;
}

// What the hooking side holds of one probe, freed when the session ends it.
struct ProbeHold {
    HANDLE mapping;
    LensProbeShared* view;
    HANDLE paintsReached;
    HMODULE library;
    HHOOK hook;
};

void Release(const ProbeHold& hold)
{
    if (hold.hook != nullptr)
        UnhookWindowsHookEx(hold.hook);
    if (hold.view != nullptr)
        UnmapViewOfFile(hold.view);
    if (hold.mapping != nullptr)
        CloseHandle(hold.mapping);
    if (hold.paintsReached != nullptr)
        CloseHandle(hold.paintsReached);
    if (hold.library != nullptr)
        FreeLibrary(hold.library);
}

// Everything but the wait for the probe to run; what it made is in `hold`.
bool HookProbeIn(const StartedProcess& lens, ProbeDeletes deletes, ProbeHold* hold,
                 std::string* failure)
{
    hold->mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       sizeof(LensProbeShared),
                                       LensProbeMappingName(lens.processId).c_str());
    if (hold->mapping == nullptr)
        return Fail(failure, "cannot make the probe's mapping");
    hold->view = static_cast<LensProbeShared*>(
        MapViewOfFile(hold->mapping, FILE_MAP_WRITE, 0, 0, sizeof(LensProbeShared)));
    hold->paintsReached = CreateEventA(nullptr, FALSE, FALSE,
                                       LensProbePaintsEventName(lens.processId).c_str());
    if (hold->view == nullptr || hold->paintsReached == nullptr)
        return Fail(failure, "cannot map the probe's mapping or make its event");
    hold->view->lens = lens.window;
    hold->view->watchDeletes = deletes == WatchDeletes;
    hold->library = LoadLibraryA(WindowsPath(KESTRUM_LENS_PROBE_DLL).c_str());
    FARPROC found = hold->library != nullptr ? GetProcAddress(hold->library, kLensProbeHookName)
                                             : nullptr;
    if (found == nullptr)
        return Fail(failure,
                    "cannot load the probe library " + std::string(KESTRUM_LENS_PROBE_DLL));
    // Through a function type without arguments: the cast GCC accepts.
    HOOKPROC hook = reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(found));
    hold->hook = SetWindowsHookExA(WH_GETMESSAGE, hook, hold->library,
                                   GetWindowThreadProcessId(lens.window, nullptr));
    return hold->hook != nullptr || Fail(failure, "cannot hook the lens's thread");
}

}  // namespace

bool AttachLensProbe(const StartedProcess& lens, LensProbe* probe, std::string* failure,
                     ProbeDeletes deletes)
{
    *probe = {};
    ProbeHold hold = {};
    bool hooked = HookProbeIn(lens, deletes, &hold, failure);
    probe->item = AddToSession([hold] { Release(hold); });
    if (!hooked)
        return false;
    probe->shared = hold.view;
    probe->paintsReached = hold.paintsReached;
    if (!NudgeLensThread(lens) ||
        !WaitUntil([&] { return probe->shared->attached != 0; }, kWaitTimeoutMs))
        return Fail(failure, "the probe did not run in the lens's thread within " +
                                 std::to_string(kWaitTimeoutMs / 1000) + " s");
    if (probe->shared->wrapped == 0) {
        *failure = "the probe could not wrap the lens's window procedure";
        return false;
    }
    if (deletes == WatchDeletes && probe->shared->watchingDeletes == 0) {
        *failure = "the probe found no DeleteObject in the lens's import table";
        return false;
    }
    return true;
}

void DetachLensProbe(LensProbe* probe)
{
    EndSessionItem(probe->item);
    *probe = {};
}

bool AskLensProbe(const StartedProcess& lens, const LensProbe& probe, std::string* failure)
{
    LensProbeShared* shared = probe.shared;
    if (shared == nullptr || shared->attached == 0) {
        *failure = "no probe is attached to the lens";
        return false;
    }
    LONG request = InterlockedIncrement(&shared->requests);
    if (!NudgeLensThread(lens) ||
        !WaitUntil([&] { return shared->answers == request; }, kWaitTimeoutMs))
        return Fail(failure, "the lens's thread took no message to count its objects within " +
                                 std::to_string(kWaitTimeoutMs / 1000) + " s");
    MemoryBarrier();
    return true;
}

// The probe sets the event as the paints reach the target; a target set
// after they passed it is seen by the look between two waits.
bool WaitForLensPaints(const LensProbe& probe, LONG paints, DWORD timeoutMs)
{
    const DWORD kLookEveryMs = 10;
    InterlockedExchange(&probe.shared->paintTarget, paints);
    DWORD start = GetTickCount();
    while (probe.shared->paints < paints) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        WaitForSingleObject(probe.paintsReached, kLookEveryMs);
    }
    return true;
}

std::string KeyDownsText(const LensProbe& probe)
{
    if (probe.shared == nullptr)
        return "no probe in the lens";
    char key[8];
    std::snprintf(key, sizeof key, "0x%02lX",
                  static_cast<unsigned long>(probe.shared->lastKeyDown));
    LONG modifiers = probe.shared->lastKeyModifiers;
    return "the lens took " + std::to_string(probe.shared->keyDowns) +
           " key-downs since the probe came, the last key " + key + " with Shift " +
           ((modifiers & 1) ? "held" : "not held") + ", Ctrl " +
           ((modifiers & 2) ? "held" : "not held");
}
