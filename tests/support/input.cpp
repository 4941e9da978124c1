// Kestrum tests - pointer, buttons and keys.
#include "tests/support/input.h"

#include <cstdint>
#include <cstdio>

#include "tests/support/input_route.h"
#include "tests/support/screen.h"
#include "tests/support/wait.h"
#include "tests/support/window_reads.h"
#include "tests/support/workarounds.h"

namespace {

std::vector<WORD> keysDown;  // keys pressed and not yet released
bool buttonDown[2];          // mouse buttons pressed, by MouseButton
bool pointerPlaced;          // the pointer has been moved
POINT pointerPlace;          // where it was last moved to

INPUT ButtonInput(MouseButton button, bool down)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    if (button == LeftButton)
        input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    else
        input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    return input;
}

// Makes `mouse` an absolute move to screen point `at`, as SendInput takes
// it: 0..65535 over all monitors, which takes MOUSEEVENTF_VIRTUALDESK
// (without it the pointer stays on the primary one). Wine drops a move with
// any further flag that goes where the pointer already is, so the flag only
// where there is more than one monitor. The platform maps the scaled value
// back by truncation: round up.
void PlaceAbsolute(MOUSEINPUT* mouse, POINT at)
{
    RECT desk = VirtualScreenRect();
    RECT primary = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    bool oneMonitor = EqualRect(&desk, &primary) != FALSE;
    int width = desk.right - desk.left;
    int height = desk.bottom - desk.top;
    mouse->dx = static_cast<LONG>((static_cast<int64_t>(at.x - desk.left) * 65536 + width - 1) / width);
    mouse->dy =
        static_cast<LONG>((static_cast<int64_t>(at.y - desk.top) * 65536 + height - 1) / height);
    mouse->dwFlags |=
        MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | (oneMonitor ? 0 : MOUSEEVENTF_VIRTUALDESK);
}

// A button event that carries its place, as a real mouse's does.
INPUT PlacedButtonInput(MouseButton button, bool down, POINT at)
{
    INPUT input = ButtonInput(button, down);
    PlaceAbsolute(&input.mi, at);
    return input;
}

// A button event at the pointer's place (see PressButtonAt); where the
// pointer has not been moved yet, at none.
INPUT ButtonAtPointer(MouseButton button, bool down)
{
    return pointerPlaced ? PlacedButtonInput(button, down, pointerPlace)
                         : ButtonInput(button, down);
}

// The virtual keys of a set of modifiers, in the order they are pressed.
std::vector<WORD> ModifierKeys(unsigned modifiers)
{
    std::vector<WORD> keys;
    if (modifiers & CtrlModifier)
        keys.push_back(VK_CONTROL);
    if (modifiers & ShiftModifier)
        keys.push_back(VK_SHIFT);
    if (modifiers & AltModifier)
        keys.push_back(VK_MENU);
    return keys;
}

}  // namespace

INPUT PointerMoveTo(POINT at)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    PlaceAbsolute(&input.mi, at);
    return input;
}

bool MovePointerTo(int x, int y)
{
    INPUT input = PointerMoveTo({x, y});
    SendInputs(&input, 1);
    pointerPlaced = true;
    pointerPlace = {x, y};
    // Under Wine a pointer event that the display hands a process late (a
    // window appeared under the pointer's earlier place) moves the pointer
    // back there: found elsewhere, it is sent here again.
    POINT at = {};
    if (WaitUntil([&] {
            if (GetCursorPos(&at) && at.x == x && at.y == y)
                return true;
            SendInputs(&input, 1);
            return false;
        }))
        return true;
    // What can keep a pointer from its place: a clip rectangle, which the
    // platform may also set for the foreground window.
    RECT clip = {};
    GetClipCursor(&clip);
    std::printf("the pointer did not reach (%d, %d): it is at (%ld, %ld), the platform keeps it "
                "within (%ld, %ld)-(%ld, %ld), the foreground window is %s\n",
                x, y, at.x, at.y, clip.left, clip.top, clip.right, clip.bottom,
                WindowName(GetForegroundWindow()).c_str());
    return false;
}

void PressButton(MouseButton button)
{
    INPUT input = ButtonAtPointer(button, true);
    SendInputs(&input, 1);
    buttonDown[button] = true;
}

void PressButtonAt(POINT at, MouseButton button)
{
    INPUT input = PlacedButtonInput(button, true, at);
    SendInputs(&input, 1);
    pointerPlaced = true;
    pointerPlace = at;
    buttonDown[button] = true;
}

void ReleaseButton(MouseButton button)
{
    INPUT input = ButtonAtPointer(button, false);
    SendInputs(&input, 1);
    buttonDown[button] = false;
}

bool ClickAt(int x, int y, MouseButton button)
{
    if (!MovePointerTo(x, y))
        return false;
    INPUT inputs[] = {PlacedButtonInput(button, true, {x, y}),
                      PlacedButtonInput(button, false, {x, y})};
    SendInputs(inputs, 2);
    return true;
}

bool DoubleClickAt(int x, int y)
{
    if (!MovePointerTo(x, y))
        return false;
    INPUT inputs[] = {ButtonAtPointer(LeftButton, true), ButtonAtPointer(LeftButton, false),
                      ButtonAtPointer(LeftButton, true), ButtonAtPointer(LeftButton, false)};
    SendInputs(inputs, 4);
    return true;
}

INPUT KeyInput(WORD virtualKey, bool down)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    bool extended = virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN;
    input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

void PressKey(WORD virtualKey)
{
    INPUT input = KeyInput(virtualKey, true);
    SendInputs(&input, 1);
    keysDown.push_back(virtualKey);
}

void ReleaseKey(WORD virtualKey)
{
    INPUT input = KeyInput(virtualKey, false);
    SendInputs(&input, 1);
    for (auto key = keysDown.begin(); key != keysDown.end(); ++key) {
        if (*key == virtualKey) {
            keysDown.erase(key);
            break;
        }
    }
}

void TapKey(WORD virtualKey, unsigned modifiers)
{
    HoldKey(virtualKey, 1, modifiers);
}

void HoldKey(WORD virtualKey, int repeats, unsigned modifiers)
{
    HWND target = GetForegroundWindow();
    std::vector<WORD> held = ModifierKeys(modifiers);
    std::vector<INPUT> stroke;
    // Keys sent through a route are pressed on the display itself, which then
    // knows them: the whole stroke goes at once.
    if (!held.empty() && !InputIsRouted()) {
        PressModifiersUntilSteady(held, target);
    } else {
        if (target != nullptr)
            AnswersMessages(target);
        for (WORD key : held)
            stroke.push_back(KeyInput(key, true));
    }
    for (int i = 0; i < repeats; ++i)
        stroke.push_back(KeyInput(virtualKey, true));
    stroke.push_back(KeyInput(virtualKey, false));
    for (auto key = held.rbegin(); key != held.rend(); ++key)
        stroke.push_back(KeyInput(*key, false));
    SendInputs(stroke.data(), static_cast<UINT>(stroke.size()));
}

void TypeKeys(const std::vector<KeyStroke>& strokes)
{
    for (const KeyStroke& stroke : strokes)
        HoldKey(stroke.key, stroke.repeats, stroke.modifiers);
}

void EndInput()
{
    while (!keysDown.empty())
        ReleaseKey(keysDown.back());
    for (MouseButton button : {LeftButton, RightButton})
        if (buttonDown[button])
            ReleaseButton(button);
}
