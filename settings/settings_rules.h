// Kestrum - validation of values read from the settings file.
#pragma once

#include <cstddef>
#include <cstdint>

// Size as used: a value outside 16..600 falls back to the built-in 160.
int32_t ValidatedSize(int32_t size);

// Zoom as used with a lens of side `size`: below 1 it becomes 2, above the
// side it becomes the side.
int32_t ZoomWithinSize(int32_t zoom, int32_t size);

// Tells whether a byte of an 8-bit path starts a two-byte character, whose
// second byte may have the code of a backslash.
using LeadBytePredicate = bool (*)(char byte);

// Replaces the file name of `modulePath` (everything after its last
// backslash) by "Brelix.ini" and writes the result to `out`, which holds
// `outSize` bytes; `out` may be `modulePath` itself. `isLeadByte` gives the
// code page's two-byte characters, or is null for a single-byte code page.
// Returns false, leaving `out` an empty string, when the path has no
// backslash or the result would not fit.
bool SettingsPathBeside(const char* modulePath, LeadBytePredicate isLeadByte, char* out,
                        size_t outSize);
