// Kestrum tests - real input, sent through the host's XTEST driver over a
// local TCP connection.
#include <winsock2.h>
#include <windows.h>

#include "tests/support/xtest_input.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "tests/support/host.h"
#include "tests/support/input.h"
#include "tests/support/input_route.h"
#include "tests/support/wait.h"

namespace {

SOCKET driver = INVALID_SOCKET;  // the connection to the driver, once made
bool driverTried;                 // whether starting it was tried (once per program)
std::string failure;              // what went wrong last, for the test's message
int keysHeld;                     // keys sent down and not yet up
int windowManager = -1;           // whether one runs: -1 not asked yet
POINT lastPointer;                // where the last move sent the pointer, on the screen
HWND pressedWindows[2];           // the windows the left and right buttons last went down on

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

void Fail(const std::string& why)
{
    failure = why;
    std::fprintf(stderr, "real input: %s\n", why.c_str());
}

// Listens on a free local port, starts the driver with it and takes its
// connection; false with the reason in `failure`.
bool ConnectDriver()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        Fail("Winsock did not start");
        return false;
    }
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (listener == INVALID_SOCKET ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Fail("no local port to listen on");
        closesocket(listener);
        return false;
    }
    std::string command = std::string("\"") + KESTRUM_XTEST_DRIVER + "\" " +
                          std::to_string(ntohs(address.sin_port));
    if (!StartHostCommand(command)) {
        Fail("the XTEST driver " + command + " could not be started");
        closesocket(listener);
        return false;
    }
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(listener, &ready);
    timeval timeout = {static_cast<long>(kWaitTimeoutMs / 1000), 0};
    int selected = select(0, &ready, nullptr, nullptr, &timeout);
    if (selected != 1) {
        Fail(selected == 0 ? "the XTEST driver " + command + " did not connect within " +
                                 std::to_string(kWaitTimeoutMs / 1000) + " s"
                           : "waiting for the XTEST driver's connection failed: Winsock error " +
                                 std::to_string(WSAGetLastError()));
        closesocket(listener);
        return false;
    }
    driver = accept(listener, nullptr, nullptr);
    closesocket(listener);
    DWORD answerTimeoutMs = kWaitTimeoutMs;
    setsockopt(driver, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&answerTimeoutMs),
               sizeof answerTimeoutMs);
    return driver != INVALID_SOCKET;
}

bool DriverReady()
{
    if (!driverTried) {
        driverTried = true;
        ConnectDriver();
    }
    return driver != INVALID_SOCKET;
}

// Sends one command line and reads the driver's one-line answer.
bool Ask(const std::string& command, std::string* answer)
{
    if (!DriverReady())
        return false;
    std::string line = command + "\n";
    if (send(driver, line.data(), static_cast<int>(line.size()), 0) !=
        static_cast<int>(line.size())) {
        Fail("the XTEST driver's connection broke at \"" + command + "\"");
        return false;
    }
    answer->clear();
    char c;
    while (recv(driver, &c, 1, 0) == 1) {
        if (c == '\n')
            return true;
        *answer += c;
    }
    Fail("the XTEST driver did not answer \"" + command + "\"");
    return false;
}

void Send(const std::string& command)
{
    std::string answer;
    if (Ask(command, &answer) && answer != "ok")
        Fail("the XTEST driver answered \"" + answer + "\" to \"" + command + "\"");
}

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

// An absolute move as SendInput takes it, in X root coordinates: the
// root's top-left is the virtual screen's.
POINT RootPointOf(const MOUSEINPUT& mouse)
{
    bool wholeDesk = (mouse.dwFlags & MOUSEEVENTF_VIRTUALDESK) != 0;
    int left = wholeDesk ? GetSystemMetrics(SM_XVIRTUALSCREEN) : 0;
    int top = wholeDesk ? GetSystemMetrics(SM_YVIRTUALSCREEN) : 0;
    int width = GetSystemMetrics(wholeDesk ? SM_CXVIRTUALSCREEN : SM_CXSCREEN);
    int height = GetSystemMetrics(wholeDesk ? SM_CYVIRTUALSCREEN : SM_CYSCREEN);
    // The mover rounds its scaled value up, so scaling back down truncates.
    LONG x = left + static_cast<LONG>(static_cast<int64_t>(mouse.dx) * width / 65536);
    LONG y = top + static_cast<LONG>(static_cast<int64_t>(mouse.dy) * height / 65536);
    return {x - GetSystemMetrics(SM_XVIRTUALSCREEN), y - GetSystemMetrics(SM_YVIRTUALSCREEN)};
}

// A window manager that looks at presses holds the X pointer frozen until it
// hands each one on; a button event that comes just as it lets go can be
// lost on the way (seen under openbox: a double click's first release and
// second press reached no window). So the next event goes only once a
// window has the last one: the platform's button state shows it.
void WaitUntilButtonSeen(int virtualKey, bool down, const char* button)
{
    if (!WaitUntil([&] { return (GetAsyncKeyState(virtualKey) < 0) == down; }))
        Fail(std::string("no window had button ") + button + " within " +
             std::to_string(kWaitTimeoutMs / 1000) + " s of its sending");
}

void SendMouse(const MOUSEINPUT& mouse)
{
    const DWORD absoluteMove = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    if ((mouse.dwFlags & absoluteMove) == absoluteMove) {
        POINT root = RootPointOf(mouse);
        lastPointer = {root.x + GetSystemMetrics(SM_XVIRTUALSCREEN),
                       root.y + GetSystemMetrics(SM_YVIRTUALSCREEN)};
        Send("move " + std::to_string(root.x) + " " + std::to_string(root.y));
    } else if (mouse.dwFlags & MOUSEEVENTF_MOVE) {
        Fail("relative pointer moves are not sent through XTEST");
    }
    const struct {
        DWORD flag;
        const char* button;
        int virtualKey;
        bool down;
    } kButtons[] = {{MOUSEEVENTF_LEFTDOWN, "1 down", VK_LBUTTON, true},
                    {MOUSEEVENTF_LEFTUP, "1 up", VK_LBUTTON, false},
                    {MOUSEEVENTF_RIGHTDOWN, "3 down", VK_RBUTTON, true},
                    {MOUSEEVENTF_RIGHTUP, "3 up", VK_RBUTTON, false}};
    for (const auto& button : kButtons) {
        if (mouse.dwFlags & button.flag) {
            HWND& pressed = pressedWindows[button.virtualKey == VK_LBUTTON ? 0 : 1];
            if (button.down)
                pressed = GetAncestor(WindowFromPoint(lastPointer), GA_ROOT);
            Send(std::string("button ") + button.button);
            // A press that closed its window (the About box's close box)
            // takes its release along: X ends the press's grab once the
            // window is unmapped, and no window of the platform sees the
            // release. A closed box is hidden a while before it is gone.
            if (button.down || pressed == nullptr || IsWindowVisible(pressed))
                WaitUntilButtonSeen(button.virtualKey, button.down, button.button);
        }
    }
}

// Whether the X keyboard focus is on the X window `xWindow` names.
bool XFocusOn(const std::string& xWindow)
{
    std::string answer;
    return Ask("focused " + xWindow, &answer) && answer == "yes";
}

// The X window that shows `window`, as the driver names it; empty when
// the platform has none for it.
std::string XWindowOf(HWND window)
{
    HANDLE xWindow = window != nullptr ? GetPropA(window, "__wine_x11_whole_window") : nullptr;
    return xWindow != nullptr ? std::to_string(reinterpret_cast<uintptr_t>(xWindow)) : "";
}

// Where the X window `xWindow` names has its top-left corner on the root.
bool XPlaceOf(const std::string& xWindow, POINT* at)
{
    std::string answer;
    int x, y;
    if (!Ask("where " + xWindow, &answer) || std::sscanf(answer.c_str(), "at %d %d", &x, &y) != 2)
        return false;
    *at = {x, y};
    return true;
}

// Whether the X window `xWindow` names stands where the platform has
// `window`.
bool XPlacedAs(HWND window, const std::string& xWindow)
{
    RECT rect;
    POINT at;
    return GetWindowRect(window, &rect) && XPlaceOf(xWindow, &at) && at.x == rect.left &&
           at.y == rect.top;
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
        Send("focus " + id);
    else if (!WaitUntil([&] { return XFocusOn(id); }))
        Fail("the window manager did not give the keyboard to the foreground window (X " + id +
             ") within " + std::to_string(kWaitTimeoutMs / 1000) + " s");
    else if (!WaitUntil([&] { return XPlacedAs(foreground, id); }))
        Fail("the window manager did not put the foreground window (X " + id +
             ") where the platform has it within " + std::to_string(kWaitTimeoutMs / 1000) +
             " s");
}

void SendKey(const KEYBDINPUT& key)
{
    std::string keysym = KeysymOf(key.wVk);
    if (keysym.empty()) {
        Fail("no X keysym for virtual key " + std::to_string(key.wVk));
        return;
    }
    bool up = (key.dwFlags & KEYEVENTF_KEYUP) != 0;
    if (!up && keysHeld == 0)
        FocusForegroundWindow();
    keysHeld = up ? std::max(keysHeld - 1, 0) : keysHeld + 1;
    Send("key " + keysym + (up ? " up" : " down"));
}

void SendThroughXtest(const INPUT* inputs, UINT count)
{
    for (UINT i = 0; i < count; ++i) {
        if (inputs[i].type == INPUT_MOUSE)
            SendMouse(inputs[i].mi);
        else if (inputs[i].type == INPUT_KEYBOARD)
            SendKey(inputs[i].ki);
    }
}

}  // namespace

// The driver starts at the first input.
void XtestInput::SetUp()
{
    RouteInput(SendThroughXtest);
}

void XtestInput::TearDown()
{
    RouteInput(nullptr);
}

int RunTestsWithXtestInput(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new XtestInput);
    return RUN_ALL_TESTS();
}

bool XWindowPlace(HWND window, POINT* at)
{
    std::string xWindow = XWindowOf(window);
    return !xWindow.empty() && XPlaceOf(xWindow, at);
}

bool XWindowKeptAbove(HWND window)
{
    std::string xWindow = XWindowOf(window);
    std::string answer;
    return !xWindow.empty() && Ask("above " + xWindow, &answer) && answer == "yes";
}

void TapQuickly(WORD virtualKey, unsigned modifiers, int taps, int gapUs)
{
    std::string command = "taps " + std::to_string(taps) + " " + std::to_string(gapUs) + " " +
                          KeysymOf(virtualKey);
    if (modifiers & CtrlModifier)
        command += " " + KeysymOf(VK_CONTROL);
    if (modifiers & ShiftModifier)
        command += " " + KeysymOf(VK_SHIFT);
    if (modifiers & AltModifier)
        command += " " + KeysymOf(VK_MENU);
    FocusForegroundWindow();
    Send(command);
}

bool ReadXClipboard(std::string* text)
{
    std::string answer;
    if (!Ask("clipboard", &answer) || answer.compare(0, 5, "text ") != 0)
        return false;
    *text = answer.substr(5);
    return true;
}

bool WindowManagerRuns()
{
    std::string answer;
    return Ask("wm", &answer) && answer == "yes";
}

bool KeyboardGrabbed()
{
    std::string answer;
    return Ask("grabbed", &answer) && answer == "yes";
}

const std::string& RealInputFailure()
{
    return failure;
}
