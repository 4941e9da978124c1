// Kestrum tests - the context menu and the About box of a running lens.
#include "tests/support/menu.h"

#include <cstdio>

#include "tests/support/input.h"
#include "tests/support/wait.h"
#include "tests/support/window_control.h"
#include "tests/support/window_reads.h"
#include "tests/support/workarounds.h"

namespace {

const char kPopupMenuClass[] = "#32768";
const char kDialogClass[] = "#32770";

// How long a dragged box may lag behind the pointer before the pointer goes
// a pixel further and back.
const DWORD kBoxLagMs = 2000;

struct TopLevelSearch {
    const char* className;
    DWORD threadId;  // 0: any
    HWND owner;      // null: any
    HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND hwnd, LPARAM lParam)
{
    TopLevelSearch* search = reinterpret_cast<TopLevelSearch*>(lParam);
    char className[32] = "";
    GetClassNameA(hwnd, className, sizeof className);
    bool matches = lstrcmpA(className, search->className) == 0 && IsWindowVisible(hwnd) &&
                   (search->threadId == 0 || WindowThread(hwnd) == search->threadId) &&
                   (search->owner == nullptr || GetWindow(hwnd, GW_OWNER) == search->owner);
    if (!matches)
        return TRUE;
    search->found = hwnd;
    return FALSE;
}

HWND FindTopLevel(const char* className, DWORD threadId, HWND owner)
{
    TopLevelSearch search = {className, threadId, owner, nullptr};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The steps before a press in the box at `at`, each waited for.
bool ReadyForPressInBox(HWND box, POINT at, std::string* failure)
{
    if (!WaitForWindowOverTheBackdrop(at)) {
        *failure = "the display still shows the backdrop where the box should be";
        return false;
    }
    if (!BringToForeground(box)) {
        *failure = "the box did not become the foreground window";
        return false;
    }
    if (!MovePointerTo(at.x, at.y)) {
        *failure = "the pointer did not reach the box at the press (its place is printed above)";
        return false;
    }
    if (!WaitForHitTest(box, at)) {
        *failure = "the platform puts " + HitTestName(at) + ", not the box, at the press";
        return false;
    }
    return true;
}

// Where a drag that did not follow stands, as the platform sees it: the
// box, the pointer, the button, the foreground and the box's thread's move
// and capture.
std::string BoxDragState(HWND box, DWORD thread, RECT boxRect)
{
    POINT pointer = {};
    GetCursorPos(&pointer);
    GUITHREADINFO info = GuiThreadInfo(thread);
    char text[320];
    std::snprintf(text, sizeof text,
                  "the box is at %ld,%ld; the pointer at %ld,%ld, button 1 %s; the box %s the "
                  "foreground window; its thread %s, its capture %s the box",
                  boxRect.left, boxRect.top, pointer.x, pointer.y,
                  GetAsyncKeyState(VK_LBUTTON) < 0 ? "down" : "up",
                  GetForegroundWindow() == box ? "is" : "is not",
                  (info.flags & GUI_INMOVESIZE) ? "in its move loop" : "out of its move loop",
                  info.hwndCapture == box ? "is" : "is not");
    return text;
}

}  // namespace

HWND FindPopupMenu(DWORD threadId)
{
    return FindTopLevel(kPopupMenuClass, threadId, nullptr);
}

HWND FindAboutBox(HWND owner)
{
    return FindTopLevel(kDialogClass, 0, owner);
}

bool WaitForPopupMenu(DWORD threadId, HWND* popup)
{
    return WaitUntil([&] { return (*popup = FindPopupMenu(threadId)) != nullptr; });
}

bool WaitForAboutBox(HWND owner, HWND* box)
{
    return WaitUntil([&] { return (*box = FindAboutBox(owner)) != nullptr; });
}

bool WaitUntilClosed(HWND hwnd)
{
    return WaitUntil([&] { return !IsWindow(hwnd) || !IsWindowVisible(hwnd); });
}

bool OpenContextMenu(HWND lens, POINT at, HWND* popup)
{
    return BringToForeground(lens) && MovePointerTo(at.x, at.y) && WaitForHitTest(lens, at) &&
           ClickAt(at.x, at.y, RightButton) && WaitForPopupMenu(WindowThread(lens), popup);
}

bool MenuRectOpenedAt(HWND lens, POINT at, RECT* rect)
{
    HWND popup;
    if (!OpenContextMenu(lens, at, &popup))
        return false;
    *rect = WindowRect(popup);
    TapKey(VK_ESCAPE);
    return WaitUntilClosed(popup);
}

bool OpenAboutBox(HWND lens, HWND* box)
{
    HWND popup;
    if (!OpenContextMenu(lens, WindowCentre(lens), &popup))
        return false;
    TapKey('A');
    return WaitForAboutBox(lens, box);
}

bool ClickInBox(HWND box, POINT at, std::string* failure)
{
    return ReadyForPressInBox(box, at, failure) && ClickAt(at.x, at.y, LeftButton);
}

bool PressInBox(HWND box, POINT at, std::string* failure)
{
    if (!ReadyForPressInBox(box, at, failure))
        return false;
    PressButtonAt(at, LeftButton);
    return true;
}

bool DragBoxBy(HWND box, POINT at, POINT offset, std::string* failure)
{
    DWORD thread = WindowThread(box);
    RECT before = WindowRect(box);
    if (!ReadyForPressInBox(box, at, failure))
        return false;
    PressButtonAt(at, LeftButton);
    if (!WaitUntil([&] { return (GuiThreadInfo(thread).flags & GUI_INMOVESIZE) != 0; })) {
        ReleaseButton(LeftButton);
        const char* boxState = !IsWindow(box)         ? "is gone: did its program end?"
                               : IsWindowVisible(box) ? "is still shown"
                                                      : "is hidden";
        *failure = std::string("no move began; the box ") + boxState;
        return false;
    }
    for (int step = 1; step <= 4; ++step)
        MovePointerTo(at.x + offset.x * step / 4, at.y + offset.y * step / 4);
    // Let go only once the box has followed, as a hand would: a release
    // taken before the last move would end the drag short of it.
    RECT now = {};
    auto followed = [&] {
        now = WindowRect(box);
        return now.left == before.left + offset.x && now.top == before.top + offset.y;
    };
    POINT end = {at.x + offset.x, at.y + offset.y};
    bool caughtUp = WaitUntil(followed, kBoxLagMs) ||
                    NudgeUntilFollowed(end, {end.x + 1, end.y}, kBoxLagMs, followed);
    if (!caughtUp)
        *failure = BoxDragState(box, thread, now);
    ReleaseButton(LeftButton);
    if (!caughtUp)
        return false;
    if (!WaitUntil([&] { return GuiThreadInfo(thread).flags == 0; })) {
        *failure = "the move did not end";
        return false;
    }
    return true;
}

HWND AboutControlOf(HWND box, AboutControl which)
{
    HWND control = GetWindow(box, GW_CHILD);
    for (int i = 0; i < which && control != nullptr; ++i)
        control = GetWindow(control, GW_HWNDNEXT);
    return control;
}
