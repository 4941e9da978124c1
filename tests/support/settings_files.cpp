// Kestrum tests - the lens's settings files.
#include "tests/support/settings_files.h"

#include <cstdio>

#include "tests/support/files.h"
#include "tests/support/paths.h"

std::string SettingsText(const LensSettingsRecord& settings)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "[Setting]\r\nSize=%ld\r\nZoom=%ld\r\nEdge=%ld\r\nRound=%ld\r\nGrip=%ld\r\n"
                  "Cross=%ld\r\nColor=%ld\r\n",
                  static_cast<long>(settings.size), static_cast<long>(settings.zoom),
                  static_cast<long>(settings.edge), static_cast<long>(settings.round),
                  static_cast<long>(settings.grip), static_cast<long>(settings.cross),
                  static_cast<long>(settings.color));
    return text;
}

LensSettingsRecord WithZoom(LensSettingsRecord settings, int32_t zoom)
{
    settings.zoom = zoom;
    return settings;
}

bool WriteSettingsFile(const std::string& directory, const char* iniText)
{
    return WriteFileBytes(Widened(directory + "Brelix.ini"), iniText);
}

bool RewriteSettingsFile(const std::string& directory, const char* iniText)
{
    if (iniText == nullptr)
        return DeleteFileAt(Widened(directory + "Brelix.ini"));
    return WriteSettingsFile(directory, iniText);
}
