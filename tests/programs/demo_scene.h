// Kestrum demo - a desktop picture for the eye: sky, sun, hills, colour
// bars and text, drawn into the backdrop's pixels.
#pragma once

#include <cstdint>

// Draws the picture into `pixels` (0x00RRGGBB, width x height, top row first).
void DrawDemoScene(uint32_t* pixels, int width, int height);
