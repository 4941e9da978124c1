// Kestrum - the decimal "R,G,B" text of a colour.
#include "lens/color_text.h"

#include <cstdio>

int FormatColorText(uint32_t color, char* buffer)
{
    unsigned red = color & 0xFF;
    unsigned green = (color >> 8) & 0xFF;
    unsigned blue = (color >> 16) & 0xFF;
    return std::snprintf(buffer, kColorTextSize, "%u,%u,%u", red, green, blue);
}
