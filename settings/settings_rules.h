// Kestrum - validation of values read from the settings file.
#pragma once

#include <cstddef>
#include <cstdint>

// Size as used: a value outside 16..600 falls back to the built-in 160.
int32_t ValidatedSize(int32_t size);

// Zoom as used with a lens of side `size`: below 1 it becomes 2, above the
// side it becomes the side.
int32_t ZoomWithinSize(int32_t zoom, int32_t size);

// Replaces the file name of `modulePath` (everything after its last
// backslash) by "Brelix.ini" and writes the result to `out`, which holds
// `outSize` bytes; `out` may be `modulePath` itself. Returns false, leaving
// `out` an empty string, when the path has no backslash or the result would
// not fit.
bool SettingsPathBeside(const char* modulePath, char* out, size_t outSize);
