// Kestrum - settings probe: runs LoadSettings from wherever it is copied.
// Prints the seven settings and settingsPath, then reloads the zoom once for
// every line read on standard input and prints it.
#include <cstdio>

#include "settings/settings.h"

int main()
{
    LoadSettings();
    const LensSettingsRecord& s = LensSettings;
    std::printf("%d %d %d %d %d %d %d\n", static_cast<int>(s.size), static_cast<int>(s.zoom),
                static_cast<int>(s.edge), static_cast<int>(s.round), static_cast<int>(s.grip),
                static_cast<int>(s.cross), static_cast<int>(s.color));
    std::printf("%s\n", settingsPath);
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        ReloadZoom();
        std::printf("%d\n", static_cast<int>(LensSettings.zoom));
        std::fflush(stdout);
    }
    return 0;
}
