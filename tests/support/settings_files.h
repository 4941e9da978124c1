// Kestrum tests - the lens's settings files: "Brelix.ini" beside
// Kestrum.exe, written by the tests as a user would write it.
#pragma once

#include <cstdint>
#include <string>

#include "settings/lens_settings.h"

// The settings text for a record: section "Setting" and the seven keys.
std::string SettingsText(const LensSettingsRecord& settings);

// `settings` with another zoom.
LensSettingsRecord WithZoom(LensSettingsRecord settings, int32_t zoom);

// Writes `iniText` as "Brelix.ini" in `directory` (an ANSI path ending in a
// backslash).
bool WriteSettingsFile(const std::string& directory, const char* iniText);

// Overwrites the settings file in `directory`; null text deletes it.
bool RewriteSettingsFile(const std::string& directory, const char* iniText);
