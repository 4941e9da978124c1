// Kestrum tests - what the tests wait for because of how Wine hands input and
// stacking between the display (X) and its processes. Each says which
// platform behaves so and what the wait does about it; on Windows each ends
// at its first look.
#pragma once

#include <windows.h>

#include <functional>

// Under Wine a pointer move made with SendInput is now and then held back
// until the pointer moves again (Wine 10: as often as one wait in five):
// the pointer goes a pixel to `aside` and back to `at`, then `followed` has
// `lagMs` to hold. A move that brings a held-back one can itself be held
// back, so this goes on until `followed` holds or the usual wait is over.
bool NudgeUntilFollowed(POINT at, POINT aside, DWORD lagMs,
                        const std::function<bool()>& followed);

// Waits until the platform's hit test puts `hwnd` (or a child of it) at
// screen point `at`, so that a press there goes to it; the pointer ends at
// `at`. Wine keeps its stacking in step with the display's from the events
// each process reads: a pointer event read late, or the exposure of the
// corners a round window leaves bare (taken as its whole box), puts the
// window beneath in front. While the hit test gives another window, the
// pointer goes a pixel aside within `hwnd` and back, so that the display
// tells `hwnd`'s process of the pointer and Wine puts `hwnd` in front there.
bool WaitForHitTest(HWND hwnd, POINT at);

// Under Wine the platform lists a new window as shown before the display has
// it on the screen. Each process hears from the display of the pointer
// entering its window there, and puts that window in front where the
// pointer is; a pointer sent onto the new window too early reaches the
// backdrop beneath, which then comes in front and takes the press. Waits
// until the display shows something other than the backdrop at `at`.
bool WaitForWindowOverTheBackdrop(POINT at);
