// Kestrum - the settings file "Brelix.ini" beside the executable.
#pragma once

#include "settings/lens_settings.h"

// Longest settings path, terminating zero included (the platform's MAX_PATH).
constexpr int kSettingsPathSize = 260;

// Full path of the settings file; empty when it cannot be named faithfully.
extern char settingsPath[kSettingsPathSize];

// Works out settingsPath, creates the file with the built-in values on a
// first run, and otherwise reads and validates all seven settings.
void LoadSettings();

// Takes "Zoom" afresh from the file (default 16), held to 1..size.
void ReloadZoom();
