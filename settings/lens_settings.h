// Kestrum - the seven lens settings, held for the whole process.
// Pure declarations: no window system needed to read or test them.
#pragma once

#include <cstdint>

struct LensSettingsRecord {
    int32_t size;   // S: side of the lens window and of every frame, pixels
    int32_t zoom;   // Z: magnification
    int32_t edge;   // flag: black edge round the lens
    int32_t round;  // flag: circular window and edge
    int32_t grip;   // flag: grey pixel grid while Z > 1
    int32_t cross;  // flag: red crosshair
    int32_t color;  // flag: red colour text of the picked colour
};

// The values the program starts with and writes into a new settings file.
constexpr LensSettingsRecord kBuiltInSettings = {160, 8, 0, 1, 1, 1, 1};

// Smallest and largest lens side that a settings file may give.
constexpr int32_t kMinLensSize = 16;
constexpr int32_t kMaxLensSize = 600;

// The settings in force; built-in values until LoadSettings has run.
extern LensSettingsRecord LensSettings;
