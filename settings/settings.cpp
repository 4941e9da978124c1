// Kestrum - the settings file "Brelix.ini" beside the executable.
#include "settings/settings.h"

#include <windows.h>

#include <cstdio>

#include "settings/settings_rules.h"

LensSettingsRecord LensSettings = kBuiltInSettings;
char settingsPath[kSettingsPathSize];

namespace {

const char kSection[] = "Setting";

// One key of the file, in the order in which a new file lists them.
struct SettingKey {
    const char* name;
    int32_t LensSettingsRecord::*field;
};

const SettingKey kSettingKeys[] = {
    {"Size", &LensSettingsRecord::size},   {"Zoom", &LensSettingsRecord::zoom},
    {"Edge", &LensSettingsRecord::edge},   {"Round", &LensSettingsRecord::round},
    {"Grip", &LensSettingsRecord::grip},   {"Cross", &LensSettingsRecord::cross},
    {"Color", &LensSettingsRecord::color},
};

// True when the 8-bit path names the same file as the executable's real
// (UTF-16) path. Characters outside the ANSI code page come out as '?' or as
// a look-alike, and such a path would read or create a file elsewhere.
bool ModulePathIsFaithful(const char* ansiPath)
{
    static WCHAR widePath[32768];
    DWORD wideLength = GetModuleFileNameW(nullptr, widePath, 32768);
    if (wideLength == 0 || wideLength >= 32768)
        return false;
    static WCHAR roundTrip[kSettingsPathSize];
    int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansiPath, -1, roundTrip,
                                     kSettingsPathSize);
    return length > 0 && lstrcmpW(roundTrip, widePath) == 0;
}

// The ANSI code page's lead bytes, for finding the path's real last backslash.
bool IsAnsiLeadByte(char byte)
{
    return IsDBCSLeadByte(static_cast<BYTE>(byte)) != 0;
}

// Fills settingsPath, or leaves it empty when the executable's path is too
// long, truncated, or cannot be written in the ANSI code page.
void BuildSettingsPath()
{
    char modulePath[kSettingsPathSize];
    settingsPath[0] = '\0';
    DWORD length = GetModuleFileNameA(nullptr, modulePath, kSettingsPathSize);
    // A full buffer means the path was cut short (and, on older systems, not
    // terminated).
    if (length == 0 || length >= kSettingsPathSize)
        return;
    if (!ModulePathIsFaithful(modulePath))
        return;
    SettingsPathBeside(modulePath, IsAnsiLeadByte, settingsPath, kSettingsPathSize);
}

bool SettingsFileExists()
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(settingsPath, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

void WriteBuiltInSettings()
{
    for (const SettingKey& key : kSettingKeys) {
        char text[12];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(kBuiltInSettings.*key.field));
        WritePrivateProfileStringA(kSection, key.name, text, settingsPath);
    }
}

int32_t ReadSetting(const char* key, int32_t fallback)
{
    return static_cast<int32_t>(GetPrivateProfileIntA(kSection, key, fallback, settingsPath));
}

}  // namespace

void LoadSettings()
{
    BuildSettingsPath();
    if (settingsPath[0] == '\0')
        return;
    if (!SettingsFileExists()) {
        WriteBuiltInSettings();
        return;
    }
    for (const SettingKey& key : kSettingKeys)
        LensSettings.*key.field = ReadSetting(key.name, kBuiltInSettings.*key.field);
    LensSettings.size = ValidatedSize(LensSettings.size);
    LensSettings.zoom = ZoomWithinSize(LensSettings.zoom, LensSettings.size);
}

void ReloadZoom()
{
    // Without a nameable file there is nothing to read: as with a missing key.
    const int32_t missingZoom = 16;
    int32_t zoom = settingsPath[0] == '\0' ? missingZoom : ReadSetting("Zoom", missingZoom);
    LensSettings.zoom = ZoomWithinSize(zoom, LensSettings.size);
}
