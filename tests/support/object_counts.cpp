// Kestrum tests - the objects of a running lens, counted by the probe, with
// the platform's totals where it gives them.
#include "tests/support/object_counts.h"

#include <string>

namespace {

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

void TakeProbeCounts(const LensProbeShared& shared, ProcessObjectCounts* counts)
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

bool CountObjectsOf(const StartedProcess& lens, const LensProbe& probe,
                    ProcessObjectCounts* counts, std::string* failure)
{
    if (!AskLensProbe(lens, probe, failure))
        return false;
    TakeProbeCounts(*probe.shared, counts);
    TakePlatformTotals(lens, counts);
    return true;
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
