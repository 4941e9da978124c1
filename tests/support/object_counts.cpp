// Kestrum tests - objects counted: in the test process by the room left for
// them, in a running lens by the probe, with the platform's totals where it
// gives them.
#include "tests/support/object_counts.h"

#include <cstdio>

#include "tests/support/paths.h"
#include "tests/support/wait.h"

namespace {

bool Fail(std::string* failure, const std::string& what)
{
    *failure = what + " (error " + std::to_string(GetLastError()) + ")";
    return false;
}

HOOKPROC LoadProbeHook(ObjectProbe* probe)
{
    probe->library = LoadLibraryA(WindowsPath(KESTRUM_OBJECT_PROBE_DLL).c_str());
    FARPROC hook =
        probe->library != nullptr ? GetProcAddress(probe->library, kObjectProbeHookName) : nullptr;
    // Through a function type without arguments: the cast GCC accepts.
    return reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(hook));
}

// A posted message, so that the lens's thread takes one from its queue and
// the hook runs; a sent one would not pass the hook.
bool NudgeLensThread(const StartedProcess& lens)
{
    return PostMessageA(lens.window, WM_NULL, 0, 0) != 0;
}

// The platform's totals replace the probe's where it gives them.
void TakePlatformTotals(const StartedProcess& lens, ProcessObjectCounts* counts)
{
    DWORD gdiObjects = GetGuiResources(lens.process, GR_GDIOBJECTS);
    DWORD userObjects = GetGuiResources(lens.process, GR_USEROBJECTS);
    counts->fromPlatform = gdiObjects != 0 && userObjects != 0;
    if (!counts->fromPlatform)
        return;
    counts->gdiObjects = static_cast<int>(gdiObjects);
    counts->userObjects = static_cast<int>(userObjects);
}

void TakeProbeCounts(const ObjectProbeShared& shared, ProcessObjectCounts* counts)
{
    *counts = {};
    for (int type = 0; type < kGdiObjectTypes; ++type) {
        counts->gdiByType[type] = shared.gdiObjects[type];
        counts->gdiObjects += shared.gdiObjects[type];
    }
    counts->menus = shared.menus;
    counts->windows = shared.windows;
    counts->icons = shared.icons;
    counts->userObjects = shared.menus + shared.windows + shared.icons;
    counts->paints = shared.paints;
    counts->deletes = shared.deletes;
    counts->deletesOfSelected = shared.deletesOfSelected;
}

}  // namespace

std::vector<HPEN> FillGdiTableBut(int freeSlots)
{
    std::vector<HPEN> pens;
    for (HPEN pen; (pen = CreatePen(PS_SOLID, 1, 0)) != nullptr;)
        pens.push_back(pen);
    for (int slot = 0; slot < freeSlots && !pens.empty(); ++slot) {
        DeleteObject(pens.back());
        pens.pop_back();
    }
    return pens;
}

void DeletePens(std::vector<HPEN>* pens)
{
    for (HPEN pen : *pens)
        DeleteObject(pen);
    pens->clear();
}

int FreeGdiSlots()
{
    std::vector<HPEN> pens = FillGdiTableBut(0);
    int count = static_cast<int>(pens.size());
    DeletePens(&pens);
    return count;
}

bool AttachObjectProbe(const StartedProcess& lens, ObjectProbe* probe, std::string* failure)
{
    *probe = {};
    probe->mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                           sizeof(ObjectProbeShared),
                           ObjectProbeMappingName(lens.processId).c_str());
    if (probe->mapping == nullptr)
        return Fail(failure, "cannot make the probe's mapping");
    probe->shared = static_cast<ObjectProbeShared*>(
        MapViewOfFile(probe->mapping, FILE_MAP_WRITE, 0, 0, sizeof(ObjectProbeShared)));
    if (probe->shared == nullptr)
        return Fail(failure, "cannot map the probe's mapping");
    probe->shared->lens = lens.window;
    HOOKPROC hook = LoadProbeHook(probe);
    if (hook == nullptr)
        return Fail(failure, "cannot load the probe library " +
                                 std::string(KESTRUM_OBJECT_PROBE_DLL));
    probe->hook = SetWindowsHookExA(WH_GETMESSAGE, hook, probe->library,
                                    GetWindowThreadProcessId(lens.window, nullptr));
    if (probe->hook == nullptr)
        return Fail(failure, "cannot hook the lens's thread");
    if (!NudgeLensThread(lens) ||
        !WaitUntil([&] { return probe->shared->attached != 0; }, kWaitTimeoutMs))
        return Fail(failure, "the probe did not run in the lens's thread within " +
                                 std::to_string(kWaitTimeoutMs / 1000) + " s");
    if (probe->shared->watchingDeletes == 0) {
        *failure = "the probe found no DeleteObject in the lens's import table";
        return false;
    }
    return true;
}

bool CountObjectsOf(const StartedProcess& lens, const ObjectProbe& probe,
                    ProcessObjectCounts* counts, std::string* failure)
{
    ObjectProbeShared* shared = probe.shared;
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
    TakeProbeCounts(*shared, counts);
    TakePlatformTotals(lens, counts);
    return true;
}

void DetachObjectProbe(ObjectProbe* probe)
{
    if (probe->hook != nullptr)
        UnhookWindowsHookEx(probe->hook);
    if (probe->shared != nullptr)
        UnmapViewOfFile(probe->shared);
    if (probe->mapping != nullptr)
        CloseHandle(probe->mapping);
    if (probe->library != nullptr)
        FreeLibrary(probe->library);
    *probe = {};
}

std::string CountsText(const ProcessObjectCounts& counts)
{
    static const char* const kTypeNames[kGdiObjectTypes] = {
        "?", "pens", "brushes", "DCs", "metafile DCs", "palettes", "fonts", "bitmaps",
        "regions", "metafiles", "memory DCs", "extended pens", "enhanced metafile DCs",
        "enhanced metafiles", "colour spaces"};
    std::string text = "GDI " + std::to_string(counts.gdiObjects) +
                       (counts.fromPlatform ? " (GetGuiResources; the probe's: " : " (");
    const char* separator = "";
    for (int type = 1; type < kGdiObjectTypes; ++type) {
        if (counts.gdiByType[type] == 0)
            continue;
        text += separator + std::string(kTypeNames[type]) + " " +
                std::to_string(counts.gdiByType[type]);
        separator = ", ";
    }
    return text + "), USER " + std::to_string(counts.userObjects) + " (menus " +
           std::to_string(counts.menus) + ", windows " + std::to_string(counts.windows) +
           ", icons and cursors " + std::to_string(counts.icons) + "); since the probe came: " +
           std::to_string(counts.paints) + " paints, " + std::to_string(counts.deletes) +
           " deletes, " + std::to_string(counts.deletesOfSelected) + " of selected objects";
}

std::string KeyDownsText(const ObjectProbe& probe)
{
    if (probe.shared == nullptr)
        return "no probe in the lens";
    char key[8];
    std::snprintf(key, sizeof key, "0x%02lX", static_cast<unsigned long>(probe.shared->lastKeyDown));
    LONG modifiers = probe.shared->lastKeyModifiers;
    return "the lens took " + std::to_string(probe.shared->keyDowns) +
           " key-downs since the probe came, the last key " + key + " with Shift " +
           ((modifiers & 1) ? "held" : "not held") + ", Ctrl " +
           ((modifiers & 2) ? "held" : "not held");
}
