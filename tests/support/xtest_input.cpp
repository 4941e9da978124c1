// Kestrum tests - real input, made by the host's XTEST driver.
#include "tests/support/xtest_input.h"

#include "tests/support/wait.h"
#include "tests/support/window_reads.h"
#include "tests/support/x_display.h"
#include "tests/support/xtest_link.h"

namespace {

int windowManager = -1;  // whether one runs: -1 not asked yet
HWND pressedWindows[2];  // the windows the left and right buttons last went down on

struct KeyName {
    WORD virtualKey;
    const char* keysym;
};

// The X keysyms of the virtual keys the tests press; letters and digits
// are their own.
const KeyName kKeyNames[] = {
    {VK_CONTROL, "Control_L"}, {VK_SHIFT, "Shift_L"}, {VK_MENU, "Alt_L"},
    {VK_LEFT, "Left"},         {VK_RIGHT, "Right"},   {VK_UP, "Up"},
    {VK_DOWN, "Down"},         {VK_HOME, "Home"},     {VK_END, "End"},
    {VK_ESCAPE, "Escape"},     {VK_RETURN, "Return"}, {VK_SPACE, "space"},
    {VK_TAB, "Tab"},
};

std::string KeysymOf(WORD virtualKey)
{
    if ((virtualKey >= 'A' && virtualKey <= 'Z'))
        return std::string(1, static_cast<char>(virtualKey - 'A' + 'a'));
    if (virtualKey >= '0' && virtualKey <= '9')
        return std::string(1, static_cast<char>(virtualKey));
    for (const KeyName& name : kKeyNames)
        if (name.virtualKey == virtualKey)
            return name.keysym;
    return "";
}

// The X root's top-left is the virtual screen's.
void MovePointer(POINT at)
{
    TellDriver("move " + std::to_string(at.x - GetSystemMetrics(SM_XVIRTUALSCREEN)) + " " +
               std::to_string(at.y - GetSystemMetrics(SM_YVIRTUALSCREEN)));
}

// A window manager that looks at presses holds the X pointer frozen until it
// hands each one on; a button event that comes just as it lets go can be
// lost on the way (seen under openbox: a double click's first release and
// second press reached no window). So the next event goes only once a
// window has the last one: the platform's button state shows it.
void WaitUntilButtonSeen(int virtualKey, bool down, const std::string& event)
{
    if (!WaitUntil([&] { return (GetAsyncKeyState(virtualKey) < 0) == down; }))
        FailRealInput("no window had button " + event + " within " +
                      std::to_string(kWaitTimeoutMs / 1000) + " s of its sending");
}

void SendButtons(MouseButton button, const std::vector<bool>& downs, const POINT* at)
{
    int virtualKey = button == LeftButton ? VK_LBUTTON : VK_RBUTTON;
    HWND& pressed = pressedWindows[button];
    for (bool down : downs) {
        POINT place = {};
        if (at != nullptr) {
            MovePointer(*at);
            place = *at;
        } else {
            GetCursorPos(&place);
        }
        if (down)
            pressed = GetAncestor(WindowFromPoint(place), GA_ROOT);
        std::string event =
            std::string(button == LeftButton ? "1" : "3") + (down ? " down" : " up");
        TellDriver("button " + event);
        // A press that closed its window (the About box's close box) takes
        // its release along: X ends the press's grab once the window is
        // unmapped, and no window of the platform sees the release. A closed
        // box is hidden a while before it is gone.
        if (down || pressed == nullptr || IsWindowVisible(pressed))
            WaitUntilButtonSeen(virtualKey, down, event);
    }
}

// Before each stroke the keyboard goes to the window the platform has made
// the foreground one, as a user types only into the window in front of him.
// Without a window manager nobody hands the X keyboard focus to it: X sends
// keys to the window under the pointer, and Wine passes on only what reaches
// the active window's own, so the driver does what a window manager would.
// A window manager hands the focus on in its own time, after Wine has made
// the window the foreground one: the stroke waits for it. It also confirms a
// move of the window in its own time, and Wine takes the place it confirms
// as the window's: a confirmation that came after the key had moved the
// window again would undo that move, so the stroke also waits until the X
// window stands where the platform has it.
void FocusForegroundWindow()
{
    if (windowManager < 0)
        windowManager = WindowManagerRuns() ? 1 : 0;
    HWND foreground = GetForegroundWindow();
    std::string id = XWindowOf(foreground);
    if (id.empty())
        return;
    if (windowManager == 0)
        TellDriver("focus " + id);
    else if (!WaitUntil([&] { return XFocusOn(id); }))
        FailRealInput("the window manager did not give the keyboard to the foreground window (X " +
                      id + ") within " + std::to_string(kWaitTimeoutMs / 1000) + " s");
    else if (!WaitUntil([&] { return XPlacedAsThePlatformHasIt(foreground); }))
        FailRealInput("the window manager did not put the foreground window (X " + id +
                      ") where the platform has it within " +
                      std::to_string(kWaitTimeoutMs / 1000) + " s");
}

void SendKey(WORD virtualKey, bool down)
{
    std::string keysym = KeysymOf(virtualKey);
    if (keysym.empty())
        FailRealInput("no X keysym for virtual key " + std::to_string(virtualKey));
    else
        TellDriver("key " + keysym + (down ? " down" : " up"));
}

// Keys made on the display itself are known to it: the whole stroke goes at
// once.
void TypeStroke(const KeyStroke& stroke)
{
    HWND target = GetForegroundWindow();
    if (target != nullptr)
        AnswersMessages(target);
    FocusForegroundWindow();
    std::vector<WORD> held = ModifierKeys(stroke.modifiers);
    for (WORD key : held)
        SendKey(key, true);
    for (int i = 0; i < stroke.repeats; ++i)
        SendKey(stroke.key, true);
    SendKey(stroke.key, false);
    for (auto key = held.rbegin(); key != held.rend(); ++key)
        SendKey(*key, false);
}

// Real input is not held back: a move not followed is lost.
bool UnfollowedDragMove(HWND window, POINT, LensPoint, LensPoint, std::string* failure)
{
    *failure = "the window stands at " + PlaceText(window) + " and has not followed";
    return false;
}

const InputBackend kXtestBackend = {MovePointer, SendButtons, TypeStroke, UnfollowedDragMove};

}  // namespace

const InputBackend& XtestBackend()
{
    return kXtestBackend;
}

void TapQuickly(WORD virtualKey, unsigned modifiers, int taps, int gapUs)
{
    std::string command = "taps " + std::to_string(taps) + " " + std::to_string(gapUs) + " " +
                          KeysymOf(virtualKey);
    for (WORD key : ModifierKeys(modifiers))
        command += " " + KeysymOf(key);
    FocusForegroundWindow();
    TellDriver(command);
}
