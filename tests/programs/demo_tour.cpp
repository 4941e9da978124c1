// Kestrum demo - a short tour of the lens over a desktop picture, driven
// with real input. At each sight it prints "shot NAME" and waits for a line
// on its standard input, so the caller can take a screenshot.
#include <cstdio>

#include "tests/support/test_support.h"

namespace {

// The settings the lens runs with (its built-in ones), zoom kept in step
// with the zoom keys the tour sends.
LensSettingsRecord tourLens = kBuiltInSettings;

// Lets the caller look at the screen, once the lens holds still.
void Pause(HWND lens, const char* name)
{
    WaitForPaintedFrame(lens);
    std::printf("shot %s\n", name);
    std::fflush(stdout);
    char answer[16];
    if (std::fgets(answer, sizeof answer, stdin) == nullptr)
        std::printf("no answer; going on\n");
}

// Crosshair crossing of the lens in screen coordinates, where a press
// leaves the lens in place once the drag starts.
POINT Crossing(HWND lens)
{
    LensPoint at = WindowPosition(lens);
    int32_t k = CrosshairPosition(tourLens.size, tourLens.zoom);
    return {at.x + k, at.y + k};
}

// Drags the lens with the left button so that its crossing ends at `to`,
// moving the pointer in small steps as a hand would.
bool DragLensTo(HWND lens, POINT to)
{
    POINT from = Crossing(lens);
    if (!MovePointerTo(from.x, from.y))
        return false;
    PressButton(LeftButton);
    const int steps = 24;
    bool moved = true;
    for (int step = 1; step <= steps && moved; ++step)
        moved = MovePointerTo(from.x + (to.x - from.x) * step / steps,
                              from.y + (to.y - from.y) * step / steps);
    ReleaseButton(LeftButton);
    return moved;
}

void Zoom(HWND lens, unsigned modifier, int steps)
{
    BringToForeground(lens);
    for (int i = 0; i < steps; ++i) {
        TapKey('Z', modifier);
        tourLens.zoom = modifier == CtrlModifier ? ZoomedIn(tourLens.zoom, tourLens.size)
                                                 : ZoomedOut(tourLens.zoom);
    }
}

bool RunTour()
{
    BackdropOptions scene;
    scene.scene = true;
    StartedProcess backdrop = {};
    StartedProcess lens = {};
    if (!StartBackdrop(scene, &backdrop) || !StartKestrum(nullptr, &lens))
        return false;
    Pause(lens.window, "start");

    if (!DragLensTo(lens.window, {150, 245}))
        return false;
    Pause(lens.window, "dragged-onto-the-title");

    Zoom(lens.window, CtrlModifier, 4);
    Pause(lens.window, "zoomed-in-ctrl-z");

    if (!DragLensTo(lens.window, {141, 650}))
        return false;
    Zoom(lens.window, ShiftModifier, 6);
    Pause(lens.window, "zoomed-out-shift-z-on-the-colour-bars");

    BringToForeground(lens.window);
    DWORD before = ClipboardSequence();
    TapKey('C', CtrlModifier);
    ClipboardText clipboard;
    if (WaitUntil([&] { return ClipboardSequence() != before; }, 5000) &&
        ReadClipboardText(&clipboard))
        std::printf("clipboard after Ctrl+C: \"%s\"\n", clipboard.text.c_str());

    // The sun's lower left rim: a diagonal edge, so the blocks show as steps.
    if (!DragLensTo(lens.window, {782, 162}))
        return false;
    Pause(lens.window, "dragged-onto-the-sun-rim");

    // Just inside the round edge, right of the centre: the menu opens at the
    // pointer, so it stands beside the lens rather than over it.
    LensPoint place = WindowPosition(lens.window);
    POINT onLens = {place.x + tourLens.size - 6, place.y + tourLens.size / 2 + 10};
    if (!ClickAt(onLens.x, onLens.y, RightButton) ||
        WaitForWindowOf(lens, "#32768", nullptr) == nullptr)
        return false;
    Pause(lens.window, "context-menu");
    TapKey('A');
    HWND about = WaitForWindowOf(lens, "#32770", nullptr);
    if (about == nullptr)
        return false;
    Pause(about, "about-box");
    BringToForeground(about);
    TapKey(VK_ESCAPE);
    WaitUntil([&] { return !IsWindow(about); });

    if (!ClickAt(onLens.x, onLens.y, RightButton) ||
        WaitForWindowOf(lens, "#32768", nullptr) == nullptr)
        return false;
    TapKey('X');
    DWORD exitCode = 1;
    if (WaitForExit(lens, &exitCode))
        std::printf("lens closed, exit code %lu\n", exitCode);
    return true;
}

}  // namespace

int main()
{
    bool done = RunTour();
    EndTestSession();
    if (!done)
        std::printf("the tour stopped early\n");
    return done ? 0 : 1;
}
