// Kestrum end-to-end tests - the harness: input, sent as the platform's own or through a route.
#include "tests/e2e/harness.h"

#include <cstdio>
#include <string>

#include "tests/e2e/harness_parts.h"

namespace {

std::vector<WORD> keysDown;  // keys pressed and not yet released
bool buttonDown[2];          // mouse buttons pressed, by MouseButton
InputRoute inputRoute;       // where input goes instead of SendInput, if set

// How long a drag's move may take to reach the window before it counts as
// held back.
const DWORD kHeldBackMs = 3000;

void SendInputs(INPUT* inputs, UINT count)
{
    if (inputRoute != nullptr)
        inputRoute(inputs, count);
    else
        SendInput(count, inputs, sizeof(INPUT));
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

bool StandsAt(HWND window, LensPoint place)
{
    LensPoint now = WindowPosition(window);
    return now.x == place.x && now.y == place.y;
}

std::string PlaceText(HWND window)
{
    LensPoint now = WindowPosition(window);
    return "(" + std::to_string(now.x) + ", " + std::to_string(now.y) + ")";
}

}  // namespace

void ReleaseHeldInput()
{
    while (!keysDown.empty())
        ReleaseKey(keysDown.back());
    for (MouseButton button : {LeftButton, RightButton})
        if (buttonDown[button])
            ReleaseButton(button);
}

// ---------------------------------------------------------------- input

void RouteInput(InputRoute route)
{
    inputRoute = route;
}

bool MovePointerTo(int x, int y)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    PlaceAbsolute(&input.mi, {x, y});
    SendInputs(&input, 1);
    // Under Wine a pointer event that the display hands a process late (a
    // window appeared under the pointer's earlier place) moves the pointer
    // back there: found elsewhere, it is sent here again.
    return WaitUntil([&] {
        POINT at;
        if (GetCursorPos(&at) && at.x == x && at.y == y)
            return true;
        SendInputs(&input, 1);
        return false;
    });
}

bool DragPointerTo(HWND window, POINT to, LensPoint expected, LensPoint before,
                   std::string* failure)
{
    if (!MovePointerTo(to.x, to.y)) {
        *failure = "the pointer did not get to its place";
        return false;
    }
    if (WaitUntil([&] { return StandsAt(window, expected); }, kHeldBackMs))
        return true;
    // Real input is not held back: there a move not followed is lost.
    if (inputRoute != nullptr) {
        *failure = "the window stands at " + PlaceText(window) + " and has not followed";
        return false;
    }
    // Under load the move may also have just come.
    if (!StandsAt(window, before) && !StandsAt(window, expected)) {
        *failure = "the window stands at " + PlaceText(window) + ", neither where the move " +
                   "before put it nor where this one does";
        return false;
    }
    std::printf("the move to (%ld, %ld) was held back: a pixel aside and back\n", to.x, to.y);
    // Towards the middle of the pointer's monitor, so that it stays on one.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromPoint(to, MONITOR_DEFAULTTONEAREST), &monitor);
    int aside = to.x < (monitor.rcMonitor.left + monitor.rcMonitor.right) / 2 ? 1 : -1;
    if (!MovePointerTo(to.x + aside, to.y) || !MovePointerTo(to.x, to.y) ||
        !WaitUntil([&] { return StandsAt(window, expected); })) {
        *failure = "after a pixel aside and back the window stands at " + PlaceText(window);
        return false;
    }
    return true;
}

void PressButton(MouseButton button)
{
    INPUT input = ButtonInput(button, true);
    SendInputs(&input, 1);
    buttonDown[button] = true;
}

void PressButtonAt(POINT at, MouseButton button)
{
    INPUT input = PlacedButtonInput(button, true, at);
    SendInputs(&input, 1);
    buttonDown[button] = true;
}

void ReleaseButton(MouseButton button)
{
    INPUT input = ButtonInput(button, false);
    SendInputs(&input, 1);
    buttonDown[button] = false;
}

bool WaitForHitTest(HWND hwnd, POINT at)
{
    RECT rect = WindowRect(hwnd);
    POINT right = {at.x + 1, at.y};
    bool rightInside = PtInRect(&rect, right) &&
                       InWindowRegion(hwnd, right.x - rect.left, right.y - rect.top);
    POINT aside = rightInside ? right : POINT{at.x - 1, at.y};
    return WaitUntil([&] {
        if (GetAncestor(WindowFromPoint(at), GA_ROOT) == hwnd)
            return true;
        MovePointerTo(aside.x, aside.y);
        MovePointerTo(at.x, at.y);
        return false;
    });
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
    INPUT inputs[] = {ButtonInput(LeftButton, true), ButtonInput(LeftButton, false),
                      ButtonInput(LeftButton, true), ButtonInput(LeftButton, false)};
    SendInputs(inputs, 4);
    return true;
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

// Under Wine 10, when a window's process handles the display's crossing
// event (as after its own restack, the end of a drag), it takes the display's
// key map as the truth and releases the modifiers that SendInput pressed,
// which the display never saw: the key then comes without them. So the
// foreground window's thread first handles what has reached it, and the
// whole stroke goes in one call.
void HoldKey(WORD virtualKey, int repeats, unsigned modifiers)
{
    HWND target = GetForegroundWindow();
    if (target != nullptr)
        AnswersMessages(target);
    std::vector<WORD> held = ModifierKeys(modifiers);
    std::vector<INPUT> stroke;
    for (WORD key : held)
        stroke.push_back(KeyInput(key, true));
    for (int i = 0; i < repeats; ++i)
        stroke.push_back(KeyInput(virtualKey, true));
    stroke.push_back(KeyInput(virtualKey, false));
    for (auto key = held.rbegin(); key != held.rend(); ++key)
        stroke.push_back(KeyInput(*key, false));
    SendInputs(stroke.data(), static_cast<UINT>(stroke.size()));
}
