// Kestrum end-to-end tests - driving the context menu and the About box of a
// running lens.
#include "tests/menu/menu_driver.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char kPopupMenuClass[] = "#32768";
const char kDialogClass[] = "#32770";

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

void AppendLittleEndian(std::vector<unsigned char>* bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A bottom-up 24-bit BMP file of the picture.
std::vector<unsigned char> BmpFile(const ScreenPicture& picture)
{
    uint32_t rowSize = (static_cast<uint32_t>(picture.width) * 3 + 3) & ~3u;
    uint32_t pixelBytes = rowSize * static_cast<uint32_t>(picture.height);
    const uint32_t headersSize = 14 + 40;
    std::vector<unsigned char> bytes = {'B', 'M'};
    AppendLittleEndian(&bytes, headersSize + pixelBytes, 4);
    AppendLittleEndian(&bytes, 0, 4);
    AppendLittleEndian(&bytes, headersSize, 4);
    AppendLittleEndian(&bytes, 40, 4);
    AppendLittleEndian(&bytes, static_cast<uint32_t>(picture.width), 4);
    AppendLittleEndian(&bytes, static_cast<uint32_t>(picture.height), 4);
    AppendLittleEndian(&bytes, 1, 2);
    AppendLittleEndian(&bytes, 24, 2);
    for (int field = 0; field < 6; ++field)  // no compression, sizes, resolution, palette
        AppendLittleEndian(&bytes, 0, 4);
    for (int y = picture.height - 1; y >= 0; --y) {
        size_t rowStart = bytes.size();
        for (int x = 0; x < picture.width; ++x) {
            COLORREF color = picture.colors[static_cast<size_t>(y) * picture.width + x];
            bytes.push_back(GetBValue(color));
            bytes.push_back(GetGValue(color));
            bytes.push_back(GetRValue(color));
        }
        bytes.resize(rowStart + rowSize, 0);
    }
    return bytes;
}

// Under Wine the platform lists a new box as shown before the display (X)
// has it on the screen. Each process hears from the display of the pointer
// entering its window there, and puts that window in front where the
// pointer is; a pointer sent onto the box too early reaches the backdrop
// beneath, which then comes in front of the box and takes the press. So the
// pointer goes to the box only once the display shows the box there: the
// backdrop's own colour gone from that pixel.
bool WaitForBoxOnTheDisplay(POINT at)
{
    return WaitUntil([&] { return ScreenColorAt(at.x, at.y) != BackdropColor(at.x, at.y); });
}

// The steps before a press in the box at `at`, each waited for.
bool ReadyForPressInBox(HWND box, POINT at, std::string* failure)
{
    if (!WaitForBoxOnTheDisplay(at)) {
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

}  // namespace

HWND FindPopupMenu(DWORD threadId)
{
    return FindTopLevel(kPopupMenuClass, threadId, nullptr);
}

HWND FindAboutBox(HWND owner)
{
    return FindTopLevel(kDialogClass, 0, owner);
}

DWORD WindowThread(HWND hwnd)
{
    return GetWindowThreadProcessId(hwnd, nullptr);
}

GUITHREADINFO GuiThreadInfo(DWORD threadId)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(threadId, &info))
        info = {};
    return info;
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

bool DragBoxBy(HWND box, POINT at, POINT offset, std::string* failure)
{
    DWORD thread = WindowThread(box);
    RECT before = WindowRect(box);
    if (!ReadyForPressInBox(box, at, failure))
        return false;
    PressButtonAt(at, LeftButton);
    if (!WaitUntil([&] { return (GuiThreadInfo(thread).flags & GUI_INMOVESIZE) != 0; })) {
        ReleaseButton(LeftButton);
        *failure = "no move began";
        return false;
    }
    for (int step = 1; step <= 4; ++step)
        MovePointerTo(at.x + offset.x * step / 4, at.y + offset.y * step / 4);
    // Let go only once the box has followed, as a hand would: a release
    // taken before the last move would end the drag short of it. Under Wine
    // a move now and then reaches the move loop only once the pointer moves
    // again, so a box that lags goes a pixel further and back.
    RECT now = {};
    auto followed = [&] {
        now = WindowRect(box);
        return now.left == before.left + offset.x && now.top == before.top + offset.y;
    };
    const DWORD kLagMs = 2000;
    POINT end = {at.x + offset.x, at.y + offset.y};
    bool caughtUp =
        WaitUntil(followed, kLagMs) || NudgeUntilFollowed(end, {end.x + 1, end.y}, kLagMs, followed);
    ReleaseButton(LeftButton);
    if (!caughtUp) {
        *failure = "the box is at " + std::to_string(now.left) + "," + std::to_string(now.top);
        return false;
    }
    if (!WaitUntil([&] { return GuiThreadInfo(thread).flags == 0; })) {
        *failure = "the move did not end";
        return false;
    }
    return true;
}

POINT WindowCentre(HWND hwnd)
{
    RECT rect = WindowRect(hwnd);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

ScreenPicture CaptureWholeScreen()
{
    return CaptureScreenRect({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

bool SaveFailureScreenshot(const ScreenPicture& picture, const std::string& name,
                           std::string* path)
{
    const char folder[] = "failure-screenshots";
    if (!CreateDirectoryA(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    std::vector<unsigned char> bytes = BmpFile(picture);
    char fullPath[MAX_PATH];
    if (GetFullPathNameA((std::string(folder) + "\\" + name).c_str(), sizeof fullPath, fullPath,
                         nullptr) == 0)
        return false;
    *path = fullPath;
    std::FILE* file = std::fopen(fullPath, "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
