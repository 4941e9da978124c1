// Kestrum - the decimal "R,G,B" text of a colour.
#pragma once

#include <cstddef>
#include <cstdint>

// Longest text, "255,255,255", with its terminating zero.
constexpr size_t kColorTextSize = 12;

// Writes "%i,%i,%i" of the red (bits 0-7), green (8-15) and blue (16-23)
// bytes of `color` into `buffer`, which holds at least kColorTextSize bytes.
// Returns the text's length. The top byte is ignored.
int FormatColorText(uint32_t color, char* buffer);
