// Kestrum tests - input made with SendInput, and what Wine makes of it.
#include "tests/support/sendinput_input.h"

#include <cstdint>
#include <cstdio>

#include "tests/support/drag.h"
#include "tests/support/screen.h"
#include "tests/support/wait.h"
#include "tests/support/window_reads.h"
#include "tests/support/workarounds.h"

namespace {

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

void Send(std::vector<INPUT>& inputs)
{
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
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

bool AllHeld(const std::vector<WORD>& keys)
{
    for (WORD key : keys) {
        if (GetAsyncKeyState(key) >= 0)
            return false;
    }
    return true;
}

// Under Wine 10 every pointer move made with SendInput ends in a crossing
// event for the window under the pointer: the platform grabs the display's
// pointer to warp it, then lets go. The window's process, handling that
// event, takes the display's key map as the truth and lets go of every key
// that SendInput holds, which the display never saw; a key sent meanwhile
// comes without its modifiers. So the modifiers `held` go down on their own,
// and this returns only once the foreground thread (`target`) has answered
// twice with them still down: what the platform let go is found there and
// pressed again. (SendInput sets the key state before it returns, so a
// modifier up is one let go.)
void PressModifiersUntilSteady(const std::vector<WORD>& held, HWND target)
{
    std::vector<INPUT> downs;
    for (WORD key : held)
        downs.push_back(KeyInput(key, true));
    Send(downs);
    int steadyLooks = 0;
    bool steady = WaitUntil([&] {
        if (!AllHeld(held)) {
            Send(downs);
            steadyLooks = 0;
            return false;
        }
        if (target != nullptr)
            AnswersMessages(target);
        steadyLooks = AllHeld(held) ? steadyLooks + 1 : 0;
        return steadyLooks >= 2;
    });
    if (!steady)
        std::fprintf(stderr, "the modifiers pressed never stayed down\n");
}

void MovePointer(POINT at)
{
    std::vector<INPUT> move = {AbsolutePointerMove(at)};
    Send(move);
}

void SendButtons(MouseButton button, const std::vector<bool>& downs, const POINT* at)
{
    std::vector<INPUT> inputs;
    for (bool down : downs) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        if (button == LeftButton)
            input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        else
            input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
        if (at != nullptr)
            PlaceAbsolute(&input.mi, *at);
        inputs.push_back(input);
    }
    Send(inputs);
}

void TypeStroke(const KeyStroke& stroke)
{
    HWND target = GetForegroundWindow();
    std::vector<WORD> held = ModifierKeys(stroke.modifiers);
    if (!held.empty())
        PressModifiersUntilSteady(held, target);
    else if (target != nullptr)
        AnswersMessages(target);
    std::vector<INPUT> inputs;
    for (int i = 0; i < stroke.repeats; ++i)
        inputs.push_back(KeyInput(stroke.key, true));
    inputs.push_back(KeyInput(stroke.key, false));
    for (auto key = held.rbegin(); key != held.rend(); ++key)
        inputs.push_back(KeyInput(*key, false));
    Send(inputs);
}

// A pointer event that the display hands a process late puts the
// platform's pointer back where that event was (see MovePointerTo), even
// after it had arrived at `to`, and the window follows it: found there, the
// pointer is moved to `to` again. False when the pointer was where it was
// sent; else `followed` says whether the window then stood at `expected`.
bool MovedAgainAfterAPutBack(HWND window, POINT to, LensPoint expected, bool* followed,
                             std::string* failure)
{
    POINT now;
    if (!GetCursorPos(&now) || (now.x == to.x && now.y == to.y))
        return false;
    std::printf("the pointer was put back to (%ld, %ld) from (%ld, %ld): moved again\n", now.x,
                now.y, to.x, to.y);
    *followed = MovePointerTo(to.x, to.y) && WaitUntil([&] { return StandsAt(window, expected); });
    if (!*followed)
        *failure = "after the pointer was put back and moved again the window stands at " +
                   PlaceText(window);
    return true;
}

// The platform now and then holds a move made with SendInput back until the
// pointer moves again, or hands the window an older pointer event after the
// newer ones: the pointer then goes a pixel aside and back.
bool UnfollowedDragMove(HWND window, POINT to, LensPoint expected, LensPoint before,
                        std::string* failure)
{
    bool followed = false;
    if (MovedAgainAfterAPutBack(window, to, expected, &followed, failure))
        return followed;
    // Held back, the window stands where the move before put it. Under Wine 8
    // with two monitors it was also seen where the pointer's place two moves
    // before put it, the pointer here: an old pointer event handed to the
    // window after the newer ones. Either way the pointer goes a pixel aside
    // and back, and the window must then stand where this move puts it.
    if (StandsAt(window, before))
        std::printf("the move to (%ld, %ld) was held back: a pixel aside and back\n", to.x, to.y);
    else
        std::printf("at the move to (%ld, %ld) the window stands at %s, where an older pointer "
                    "event put it: a pixel aside and back\n",
                    to.x, to.y, PlaceText(window).c_str());
    // Towards the middle of the pointer's monitor, so that it stays on one.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromPoint(to, MONITOR_DEFAULTTONEAREST), &monitor);
    int aside = to.x < (monitor.rcMonitor.left + monitor.rcMonitor.right) / 2 ? 1 : -1;
    if (!NudgeUntilFollowed(to, {to.x + aside, to.y}, kHeldBackMs,
                            [&] { return StandsAt(window, expected); })) {
        *failure = "after a pixel aside and back the window stands at " + PlaceText(window);
        return false;
    }
    return true;
}

const InputBackend kSendInputBackend = {MovePointer, SendButtons, TypeStroke, UnfollowedDragMove};

}  // namespace

const InputBackend& SendInputBackend()
{
    return kSendInputBackend;
}

INPUT AbsolutePointerMove(POINT at)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    PlaceAbsolute(&input.mi, at);
    return input;
}
