// Kestrum tests - pointer, buttons and keys, through the backend in use.
#include "tests/support/input.h"

#include <cstdio>

#include "tests/support/input_backend.h"
#include "tests/support/screen.h"
#include "tests/support/sendinput_input.h"
#include "tests/support/session.h"
#include "tests/support/wait.h"
#include "tests/support/window_reads.h"

namespace {

const InputBackend* backend;  // where input goes; SendInput until a program chooses
bool pointerPlaced;           // the pointer has been moved
POINT pointerPlace;           // where it was last moved to
SessionItem buttonHeld[2];    // the release of each button held down, by MouseButton

// The pointer's place for a button event (see PressButtonAt); where the
// pointer has not been moved yet, none.
const POINT* ButtonPlace()
{
    return pointerPlaced ? &pointerPlace : nullptr;
}

void SendButtons(MouseButton button, const std::vector<bool>& downs)
{
    InputBackendInUse().sendButtons(button, downs, ButtonPlace());
}

// The button goes down, and the session releases it should the test not.
void HoldButton(MouseButton button)
{
    LeaveSession(buttonHeld[button]);
    buttonHeld[button] = AddToSession([button] {
        buttonHeld[button] = 0;
        SendButtons(button, {false});
    });
}

}  // namespace

void UseInputBackend(const InputBackend& chosen)
{
    backend = &chosen;
}

const InputBackend& InputBackendInUse()
{
    return backend != nullptr ? *backend : SendInputBackend();
}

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

bool MovePointerTo(int x, int y)
{
    POINT target = {x, y};
    InputBackendInUse().movePointer(target);
    pointerPlaced = true;
    pointerPlace = target;
    // Under Wine a pointer event that the display hands a process late (a
    // window appeared under the pointer's earlier place) moves the pointer
    // back there: found elsewhere, it is sent here again.
    POINT at = {};
    if (WaitUntil([&] {
            if (GetCursorPos(&at) && at.x == x && at.y == y)
                return true;
            InputBackendInUse().movePointer(target);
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
    SendButtons(button, {true});
    HoldButton(button);
}

void PressButtonAt(POINT at, MouseButton button)
{
    pointerPlaced = true;
    pointerPlace = at;
    PressButton(button);
}

void ReleaseButton(MouseButton button)
{
    LeaveSession(buttonHeld[button]);
    buttonHeld[button] = 0;
    SendButtons(button, {false});
}

bool ClickAt(int x, int y, MouseButton button)
{
    if (!MovePointerTo(x, y))
        return false;
    SendButtons(button, {true, false});
    return true;
}

bool DoubleClickAt(int x, int y)
{
    if (!MovePointerTo(x, y))
        return false;
    SendButtons(LeftButton, {true, false, true, false});
    return true;
}

void TapKey(WORD virtualKey, unsigned modifiers)
{
    HoldKey(virtualKey, 1, modifiers);
}

void HoldKey(WORD virtualKey, int repeats, unsigned modifiers)
{
    InputBackendInUse().typeStroke({virtualKey, modifiers, repeats});
}

void TypeKeys(const std::vector<KeyStroke>& strokes)
{
    for (const KeyStroke& stroke : strokes)
        InputBackendInUse().typeStroke(stroke);
}
