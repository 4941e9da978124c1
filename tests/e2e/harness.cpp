// Kestrum end-to-end tests - the harness: processes, the lens window, screen
// pixels, expected frames, real input and the clipboard.
#include "tests/e2e/harness.h"

#include <cstdio>
#include <string>

#include "lens/dib_section.h"
#include "tests/common/run_folders.h"
#include "tests/render/reference_frame.h"

namespace {

const char kBackdropClass[] = "Kestrum Backdrop";
const char kLensClass[] = "Brelix Window";
const char kLensTitle[] = "Kestrum";
const char kTestWindowClass[] = "Kestrum Test Window";

// A comparison that could judge less than 1 / kLeastJudgedShare of the
// frame's pixels is no comparison.
const int kLeastJudgedShare = 16;

// Polls between two looks at the screen, and how many equal looks in a row
// count as a picture that holds still.
const DWORD kPollIntervalMs = 20;
const int kStableLooks = 4;

std::vector<HANDLE> startedProcesses;    // every process the harness started
std::vector<std::string> runDirectories; // every directory it made
std::vector<HWND> testWindows;           // the test process's own windows
std::vector<WORD> keysDown;              // keys pressed and not yet released
bool buttonDown[2];                      // mouse buttons pressed, by MouseButton
bool clipboardHeld;                      // the test process holds the clipboard open
HWND clipboardOwner;                     // hidden window the test process uses the clipboard with
HANDLE killJob;                          // kills the started processes if the test dies
InputRoute inputRoute;                   // where input goes instead of SendInput, if set
bool pointerPlaced;                      // the harness has moved the pointer
POINT pointerPlace;                      // where it last moved it

void JoinKillJob(HANDLE process)
{
    if (killJob == nullptr) {
        killJob = CreateJobObjectA(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(killJob, JobObjectExtendedLimitInformation, &limits,
                                sizeof limits);
    }
    AssignProcessToJobObject(killJob, process);
}

// Starts a program in `directory` (null: the test's own), suspended until it
// has joined the kill job.
bool StartProgram(const std::string& commandLine, const char* directory, StartedProcess* started,
                  int showCommand = kNoShowCommand)
{
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (showCommand != kNoShowCommand) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showCommand);
    }
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        directory, &startup, &info))
        return false;
    AdoptStartedProcess(info.hProcess);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    started->process = info.hProcess;
    started->processId = info.dwProcessId;
    started->window = nullptr;
    return true;
}

struct WindowSearch {
    DWORD processId;
    const char* className;
    const char* title;  // null: any
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lParam)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    char className[64] = "";
    char title[64] = "";
    GetClassNameA(hwnd, className, sizeof className);
    GetWindowTextA(hwnd, title, sizeof title);
    if (owner == search->processId && lstrcmpA(className, search->className) == 0 &&
        (search->title == nullptr || lstrcmpA(title, search->title) == 0)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

bool SamePicture(const ScreenPicture& a, const ScreenPicture& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
           a.colors == b.colors;
}

// True once the window's rectangle on the screen has looked the same
// kStableLooks times in a row, polled until `timeoutMs`.
bool WaitForStillPicture(HWND hwnd, DWORD timeoutMs)
{
    ScreenPicture last = {};
    int equalLooks = 0;
    return WaitUntil([&] {
        ScreenPicture now = CaptureScreenRect(WindowRect(hwnd));
        equalLooks = SamePicture(now, last) ? equalLooks + 1 : 0;
        last = now;
        return equalLooks + 1 >= kStableLooks;
    }, timeoutMs);
}

bool AnswersMessages(HWND hwnd)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
}

bool PaintPending(HWND hwnd)
{
    return GetUpdateRect(hwnd, nullptr, FALSE) != 0;
}

void RemoveRunDirectory(const std::string& directory)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directory + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                DeleteFileA((directory + found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(directory.c_str());
}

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

void ReleaseHeldInput()
{
    while (!keysDown.empty())
        ReleaseKey(keysDown.back());
    for (MouseButton button : {LeftButton, RightButton})
        if (buttonDown[button])
            ReleaseButton(button);
}

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

void RegisterTestWindowClassOnce()
{
    static bool registered;
    if (registered)
        return;
    registered = true;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kTestWindowClass;
    RegisterClassExA(&windowClass);
}

// Stays for the life of the test process, so what it placed stays too.
HWND ClipboardOwner()
{
    if (clipboardOwner == nullptr) {
        RegisterTestWindowClassOnce();
        clipboardOwner = CreateWindowExA(0, kTestWindowClass, "Kestrum test clipboard", WS_POPUP,
                                         0, 0, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr),
                                         nullptr);
    }
    return clipboardOwner;
}

// A top-down 32-bit DIB section of width x height; `bits` null when it
// cannot be made.
HBITMAP CreatePictureBitmap(HDC dc, int width, int height, uint32_t** bits)
{
    void* pixels = nullptr;
    HBITMAP bitmap = CreateTopDownBitmap(dc, width, height, &pixels);
    *bits = static_cast<uint32_t*>(pixels);
    return bitmap;
}

COLORREF ColorOfPixel(uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

uint32_t PixelOfColor(COLORREF color)
{
    return static_cast<uint32_t>(GetRValue(color)) << 16 |
           static_cast<uint32_t>(GetGValue(color)) << 8 | GetBValue(color);
}

// The frame the tests' model composes for a lens at `lens` from `snapshot`,
// whose top-left is the screen's; empty when a bitmap could not be made.
std::vector<COLORREF> ModelFrame(const ScreenPicture& snapshot, const WorkedGeometry& geometry,
                                 const LensSettingsRecord& overlays, LensPoint lens)
{
    int32_t S = geometry.S;
    std::vector<COLORREF> frame;
    HDC screen = GetDC(nullptr);
    HDC sourceDc = CreateCompatibleDC(screen);
    HDC frameDc = CreateCompatibleDC(screen);
    uint32_t* sourceBits = nullptr;
    uint32_t* frameBits = nullptr;
    HBITMAP sourceBitmap = CreatePictureBitmap(screen, snapshot.width, snapshot.height, &sourceBits);
    HBITMAP frameBitmap = CreatePictureBitmap(screen, S, S, &frameBits);
    HGDIOBJ priorSource = SelectObject(sourceDc, sourceBitmap);
    HGDIOBJ priorFrame = SelectObject(frameDc, frameBitmap);
    if (sourceBits != nullptr && frameBits != nullptr) {
        for (size_t i = 0; i < snapshot.colors.size(); ++i)
            sourceBits[i] = PixelOfColor(snapshot.colors[i]);
        ReferencePens pens = MakeReferencePens();
        ComposeModelFrame(frameDc, {sourceDc, snapshot.width, snapshot.height}, lens, geometry,
                          overlays, pens);
        FreeReferencePens(pens);
        GdiFlush();
        for (size_t i = 0; i < static_cast<size_t>(S) * S; ++i)
            frame.push_back(ColorOfPixel(frameBits[i]));
    }
    SelectObject(frameDc, priorFrame);
    SelectObject(sourceDc, priorSource);
    DeleteObject(frameBitmap);
    DeleteObject(sourceBitmap);
    DeleteDC(frameDc);
    DeleteDC(sourceDc);
    ReleaseDC(nullptr, screen);
    return frame;
}

// The window's region, or null when it has none; the caller deletes it.
HRGN CopyWindowRegion(HWND hwnd)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(hwnd, region) == ERROR) {
        DeleteObject(region);
        return nullptr;
    }
    return region;
}

// A comparison that says neither yes nor no.
FrameComparison Unjudged(const std::string& why)
{
    FrameComparison comparison;
    comparison.badBlocks = -1;
    comparison.firstBad = why;
    return comparison;
}

BOOL CALLBACK AddMonitorRect(HMONITOR, HDC, LPRECT rect, LPARAM rects)
{
    reinterpret_cast<std::vector<RECT>*>(rects)->push_back(*rect);
    return TRUE;
}

// The rectangles of all monitors, in screen coordinates.
std::vector<RECT> MonitorRects()
{
    std::vector<RECT> rects;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitorRect, reinterpret_cast<LPARAM>(&rects));
    return rects;
}

// Whether a screen point is on one of `monitors`. The virtual screen's
// corners beside monitors of different heights belong to none.
bool OnAMonitor(const std::vector<RECT>& monitors, POINT point)
{
    for (const RECT& monitor : monitors)
        if (PtInRect(&monitor, point))
            return true;
    return false;
}

// `shown` against the model's `expected` frame, pixel for pixel, wherever
// the frame is on a monitor and inside `region` (null: everywhere).
FrameComparison JudgeFrame(const ScreenPicture& shown, const std::vector<COLORREF>& expected,
                           const WorkedGeometry& geometry, HRGN region)
{
    FrameComparison comparison;
    int32_t S = geometry.S;
    int32_t n = geometry.side;
    if (expected.size() != static_cast<size_t>(S) * S)
        return Unjudged("the model's frame could not be made");
    std::vector<RECT> monitors = MonitorRects();
    // A block: the frame pixels that lie over one source pixel's share.
    std::vector<char> judged(static_cast<size_t>(n) * n, 0);
    std::vector<char> bad(static_cast<size_t>(n) * n, 0);
    int judgedPixels = 0;
    for (int y = 0; y < S; ++y) {
        for (int x = 0; x < S; ++x) {
            if (!OnAMonitor(monitors, {shown.left + x, shown.top + y}) ||
                (region != nullptr && !PtInRegion(region, x, y)))
                continue;
            ++judgedPixels;
            size_t block = static_cast<size_t>(y * n / S) * n + x * n / S;
            judged[block] = 1;
            COLORREF actual = shown.colors[static_cast<size_t>(y) * S + x];
            COLORREF want = expected[static_cast<size_t>(y) * S + x];
            if (actual == want)
                continue;
            bad[block] = 1;
            if (comparison.badPixels++ == 0)
                comparison.firstBad = "frame pixel (" + std::to_string(x) + ", " +
                                      std::to_string(y) + ") shows " + ColorName(actual) +
                                      ", the model " + ColorName(want);
        }
    }
    for (size_t i = 0; i < judged.size(); ++i) {
        comparison.blocks += judged[i];
        comparison.badBlocks += bad[i];
    }
    if (judgedPixels * kLeastJudgedShare < S * S)
        return Unjudged("only " + std::to_string(judgedPixels) + " of the " +
                        std::to_string(S * S) + " frame pixels are on a monitor to judge");
    return comparison;
}

}  // namespace

void AdoptStartedProcess(HANDLE process)
{
    startedProcesses.push_back(process);
    JoinKillJob(process);
}

std::string WindowsPath(const char* unixPath)
{
    std::string path = "Z:";
    for (const char* c = unixPath; *c != '\0'; ++c)
        path += *c == '/' ? '\\' : *c;
    return path;
}


// ---------------------------------------------------------------- waiting

void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        PumpMessages();
        Sleep(kPollIntervalMs);
    }
}

// ---------------------------------------------------------------- processes

bool StartBackdrop(const BackdropOptions& options, StartedProcess* backdrop)
{
    std::string commandLine = "\"" + WindowsPath(BACKDROP_EXE_PATH) + "\"";
    char argument[96];
    if (options.patch) {
        std::snprintf(argument, sizeof argument, " --color %02X%02X%02X --patch %ld %ld %ld %ld",
                      GetRValue(options.patchColor), GetGValue(options.patchColor),
                      GetBValue(options.patchColor), options.patchRect.left,
                      options.patchRect.top, options.patchRect.right - options.patchRect.left,
                      options.patchRect.bottom - options.patchRect.top);
        commandLine += argument;
    }
    if (options.scene)
        commandLine += " --scene";
    if (!StartProgram(commandLine, nullptr, backdrop) ||
        (backdrop->window = WaitForWindowOf(*backdrop, kBackdropClass, nullptr)) == nullptr)
        return false;
    // The backdrop's own activation must be over before a lens takes it:
    // coming late, it would leave the lens inactive and eat a press on it.
    if (!WaitUntil([&] { return GetForegroundWindow() == backdrop->window; }))
        return false;
    if (options.scene)
        return WaitUntil([&] {
            return AnswersMessages(backdrop->window) && !PaintPending(backdrop->window);
        }) && WaitForStillPicture(backdrop->window, kWaitTimeoutMs);
    // A few telling pixels: the corners, the middle and the patch's corner.
    ScreenPicture expected = BackdropPicture(options);
    int W = expected.width;
    int H = expected.height;
    POINT probes[] = {{0, 0},         {W - 1, 0}, {0, H - 1}, {W - 1, H - 1},
                      {W / 2, H / 2}, {options.patchRect.left, options.patchRect.top}};
    return WaitUntil([&] {
        for (const POINT& probe : probes) {
            COLORREF color;
            if (PictureColor(expected, probe.x, probe.y, &color) &&
                ScreenColorAt(probe.x, probe.y) != color)
                return false;
        }
        return true;
    });
}

bool ShowBackdropPatch(const StartedProcess& backdrop, const RECT& rect, COLORREF patchColor)
{
    WPARAM place = MAKEWPARAM(rect.left, rect.top);
    LPARAM size = MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(backdrop.window, kBackdropPatchMessage, place, size, SMTO_ABORTIFHUNG,
                             kWaitTimeoutMs, &result))
        return false;
    return WaitUntil([&] { return ScreenColorAt(rect.left, rect.top) == patchColor; });
}

std::string MakeRunDirectory()
{
    static int madeSoFar;
    SweepStaleRunFolders(L"kestrum-e2e");
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    char name[MAX_PATH + 64];
    std::snprintf(name, sizeof name, "%skestrum-e2e-%lu-%d", temp, GetCurrentProcessId(),
                  ++madeSoFar);
    CreateDirectoryA(name, nullptr);
    std::string directory = std::string(name) + "\\";
    runDirectories.push_back(directory);
    return directory;
}

bool PrepareRunDirectory(const std::string& directory, const char* iniText)
{
    if (!CopyFileA(WindowsPath(KESTRUM_EXE_PATH).c_str(), (directory + "Kestrum.exe").c_str(),
                   FALSE))
        return false;
    if (iniText == nullptr)
        return true;
    std::FILE* file = std::fopen((directory + "Brelix.ini").c_str(), "wb");
    if (file == nullptr)
        return false;
    size_t length = lstrlenA(iniText);
    bool written = std::fwrite(iniText, 1, length, file) == length;
    return std::fclose(file) == 0 && written;
}

bool StartKestrumIn(const std::string& directory, StartedProcess* lens, int showCommand)
{
    std::string commandLine = "\"" + directory + "Kestrum.exe\"";
    return StartProgram(commandLine, directory.c_str(), lens, showCommand) &&
           (lens->window = WaitForWindowOf(*lens, kLensClass, kLensTitle)) != nullptr;
}

bool StartKestrum(const char* iniText, StartedProcess* lens, std::string* directory)
{
    std::string made = MakeRunDirectory();
    if (directory != nullptr)
        *directory = made;
    return PrepareRunDirectory(made, iniText) && StartKestrumIn(made, lens) &&
           WaitForPaintedFrame(lens->window);
}

bool WaitForPaintedFrame(HWND lens)
{
    return WaitUntil([&] {
        return IsWindowVisible(lens) && AnswersMessages(lens) && !PaintPending(lens);
    }) && WaitForStillPicture(lens, kWaitTimeoutMs);
}

HWND FindWindowOf(const StartedProcess& process, const char* className, const char* title)
{
    WindowSearch search = {process.processId, className, title, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindowOf(const StartedProcess& process, const char* className, const char* title,
                     DWORD timeoutMs)
{
    HWND found = nullptr;
    WaitUntil([&] {
        found = FindWindowOf(process, className, title);
        return found != nullptr || !IsRunning(process);
    }, timeoutMs);
    return found;
}

bool WaitForExit(const StartedProcess& process, DWORD* exitCode, DWORD timeoutMs)
{
    if (!WaitUntil([&] { return !IsRunning(process); }, timeoutMs))
        return false;
    return GetExitCodeProcess(process.process, exitCode) != 0;
}

bool CloseAndWaitForExit(const StartedProcess& process, DWORD* exitCode)
{
    return PostMessageA(process.window, WM_CLOSE, 0, 0) && WaitForExit(process, exitCode);
}

bool IsRunning(const StartedProcess& process)
{
    return WaitForSingleObject(process.process, 0) == WAIT_TIMEOUT;
}

void EndStartedProcesses()
{
    ReleaseHeldInput();
    ReleaseClipboard();
    for (HWND window : testWindows)
        DestroyWindow(window);
    testWindows.clear();
    for (HANDLE process : startedProcesses) {
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
            TerminateProcess(process, 1);
        WaitForSingleObject(process, kWaitTimeoutMs);
        CloseHandle(process);
    }
    startedProcesses.clear();
    for (const std::string& directory : runDirectories)
        RemoveRunDirectory(directory);
    runDirectories.clear();
}

std::string SettingsText(const LensSettingsRecord& settings)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "[Setting]\r\nSize=%ld\r\nZoom=%ld\r\nEdge=%ld\r\nRound=%ld\r\nGrip=%ld\r\n"
                  "Cross=%ld\r\nColor=%ld\r\n",
                  static_cast<long>(settings.size), static_cast<long>(settings.zoom),
                  static_cast<long>(settings.edge), static_cast<long>(settings.round),
                  static_cast<long>(settings.grip), static_cast<long>(settings.cross),
                  static_cast<long>(settings.color));
    return text;
}

bool ReadWholeFile(const std::string& path, std::string* content)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    content->clear();
    char buffer[512];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content->append(buffer, got);
    std::fclose(file);
    return true;
}

// ---------------------------------------------------------------- the lens window

RECT WindowRect(HWND hwnd)
{
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    return rect;
}

LensPoint WindowPosition(HWND hwnd)
{
    RECT rect = WindowRect(hwnd);
    return {rect.left, rect.top};
}

bool WindowRegionBox(HWND hwnd, RECT* box)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    bool has = GetWindowRgn(hwnd, region) != ERROR;
    if (has)
        GetRgnBox(region, box);
    DeleteObject(region);
    return has;
}

bool WindowRegionIsEllipse(HWND hwnd, const RECT& box)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    HRGN ellipse = CreateEllipticRgn(box.left, box.top, box.right, box.bottom);
    // Point by point: the window's copy of a region may be split into other
    // rectangles than a fresh one, which EqualRgn tells apart.
    bool same = GetWindowRgn(hwnd, region) != ERROR;
    for (int y = box.top - 1; same && y <= box.bottom; ++y)
        for (int x = box.left - 1; same && x <= box.right; ++x)
            same = (PtInRegion(region, x, y) != 0) == (PtInRegion(ellipse, x, y) != 0);
    DeleteObject(ellipse);
    DeleteObject(region);
    return same;
}

bool InWindowRegion(HWND hwnd, int x, int y)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    bool inside = GetWindowRgn(hwnd, region) == ERROR || PtInRegion(region, x, y);
    DeleteObject(region);
    return inside;
}

void MoveWindowTo(HWND hwnd, int left, int top)
{
    SetWindowPos(hwnd, nullptr, left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

bool RepaintAndWait(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, FALSE);
    return WaitUntil([&] { return AnswersMessages(hwnd) && !PaintPending(hwnd); }) &&
           WaitForStillPicture(hwnd, kWaitTimeoutMs);
}

bool BringToForeground(HWND hwnd)
{
    return WaitUntil([&] {
        if (GetForegroundWindow() == hwnd)
            return true;
        SetForegroundWindow(hwnd);
        return GetForegroundWindow() == hwnd;
    });
}

std::string WindowName(HWND window)
{
    if (window == nullptr)
        return "no window";
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    RECT rect = WindowRect(window);
    char name[160];
    std::snprintf(name, sizeof name, "a window of class \"%s\" (process %lu) at (%ld, %ld)-(%ld, %ld)",
                  className, process, rect.left, rect.top, rect.right, rect.bottom);
    return name;
}

std::string HitTestName(POINT at)
{
    return WindowName(GetAncestor(WindowFromPoint(at), GA_ROOT));
}

HWND OpenTestWindow(const RECT& rect, COLORREF color)
{
    RegisterTestWindowClassOnce();
    HWND hwnd = CreateWindowExA(0, kTestWindowClass, "Kestrum test", WS_POPUP, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (hwnd == nullptr)
        return nullptr;
    testWindows.push_back(hwnd);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(color));
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    return hwnd;
}

// ---------------------------------------------------------------- screen pixels

RECT VirtualScreenRect()
{
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
            top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

ScreenPicture CaptureScreenRect(const RECT& rect)
{
    ScreenPicture picture = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                             {}};
    if (picture.width <= 0 || picture.height <= 0)
        return picture;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    uint32_t* pixels = nullptr;
    HBITMAP bitmap = CreatePictureBitmap(screen, picture.width, picture.height, &pixels);
    HGDIOBJ prior = SelectObject(memory, bitmap);
    // A copy reaching past the screen's edges fails as a whole: copy only
    // the part on the screen (all monitors), the rest stays black.
    RECT onScreen = VirtualScreenRect();
    IntersectRect(&onScreen, &onScreen, &rect);
    BitBlt(memory, onScreen.left - rect.left, onScreen.top - rect.top,
           onScreen.right - onScreen.left, onScreen.bottom - onScreen.top, screen, onScreen.left,
           onScreen.top, SRCCOPY);
    GdiFlush();
    size_t count = static_cast<size_t>(picture.width) * picture.height;
    picture.colors.resize(count);
    for (size_t i = 0; i < count && pixels != nullptr; ++i)
        picture.colors[i] = ColorOfPixel(pixels[i]);
    SelectObject(memory, prior);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

COLORREF ScreenColorAt(int x, int y)
{
    RECT rect = {x, y, x + 1, y + 1};
    return CaptureScreenRect(rect).colors[0];
}

ScreenPicture BackdropPicture(const BackdropOptions& options)
{
    int W = GetSystemMetrics(SM_CXSCREEN);
    int H = GetSystemMetrics(SM_CYSCREEN);
    ScreenPicture picture = {0, 0, W, H, std::vector<COLORREF>(static_cast<size_t>(W) * H)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            picture.colors[static_cast<size_t>(y) * W + x] = BackdropColor(x, y);
    if (options.patch) {
        const RECT& patch = options.patchRect;
        for (int y = patch.top; y < patch.bottom; ++y)
            for (int x = patch.left; x < patch.right; ++x)
                if (x >= 0 && y >= 0 && x < W && y < H)
                    picture.colors[static_cast<size_t>(y) * W + x] = options.patchColor;
    }
    return picture;
}

bool PictureColor(const ScreenPicture& picture, int x, int y, COLORREF* color)
{
    int column = x - picture.left;
    int row = y - picture.top;
    if (column < 0 || row < 0 || column >= picture.width || row >= picture.height)
        return false;
    *color = picture.colors[static_cast<size_t>(row) * picture.width + column];
    return true;
}

void PastePicture(ScreenPicture* whole, const ScreenPicture& part)
{
    for (int row = 0; row < part.height; ++row) {
        for (int column = 0; column < part.width; ++column) {
            int x = part.left + column - whole->left;
            int y = part.top + row - whole->top;
            if (x >= 0 && y >= 0 && x < whole->width && y < whole->height)
                whole->colors[static_cast<size_t>(y) * whole->width + x] =
                    part.colors[static_cast<size_t>(row) * part.width + column];
        }
    }
}

std::string ColorName(COLORREF color)
{
    char text[24];
    std::snprintf(text, sizeof text, "(%d,%d,%d)", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}

// ---------------------------------------------------------------- expected frames

FrameComparison CompareLensFrame(const ScreenPicture& shown, const ScreenPicture& snapshot,
                                 const LensSettingsRecord& settings, LensPoint lens,
                                 HWND regionWindow)
{
    int32_t S = settings.size;
    if (shown.width != S || shown.height != S) {
        FrameComparison comparison;
        comparison.firstBad = "the window is not S x S";
        comparison.badBlocks = 1;
        return comparison;
    }
    const WorkedGeometry* geometry = WorkedGeometryFor(S, settings.zoom);
    if (geometry == nullptr)
        return Unjudged("no hand-worked geometry for S " + std::to_string(S) + ", Z " +
                        std::to_string(settings.zoom));
    if (snapshot.left != 0 || snapshot.top != 0)
        return Unjudged("the snapshot does not start at the screen's top-left");
    HRGN region = regionWindow != nullptr ? CopyWindowRegion(regionWindow) : nullptr;
    FrameComparison comparison =
        JudgeFrame(shown, ModelFrame(snapshot, *geometry, settings, lens), *geometry, region);
    if (region != nullptr)
        DeleteObject(region);
    return comparison;
}

FrameComparison WaitForLensFrame(HWND lens, const ScreenPicture& snapshot,
                                 const LensSettingsRecord& settings, DWORD timeoutMs)
{
    FrameComparison comparison;
    WaitUntil([&] {
        comparison = CompareLensFrame(CaptureScreenRect(WindowRect(lens)), snapshot, settings,
                                      WindowPosition(lens), lens);
        return comparison.blocks > 0 && comparison.badBlocks == 0;
    }, timeoutMs);
    return comparison;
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

namespace {

// How long a drag's move may take to reach the window before it counts as
// held back.
const DWORD kHeldBackMs = 3000;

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
    // A pointer event that the display hands a process late puts the
    // platform's pointer back where that event was (see MovePointerTo), even
    // after it had arrived here, and the window follows it: found there, the
    // pointer is moved here again.
    POINT now;
    if (GetCursorPos(&now) && (now.x != to.x || now.y != to.y)) {
        std::printf("the pointer was put back to (%ld, %ld) from (%ld, %ld): moved again\n",
                    now.x, now.y, to.x, to.y);
        if (MovePointerTo(to.x, to.y) && WaitUntil([&] { return StandsAt(window, expected); }))
            return true;
        *failure = "after the pointer was put back and moved again the window stands at " +
                   PlaceText(window);
        return false;
    }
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

bool NudgeUntilFollowed(POINT at, POINT aside, DWORD lagMs,
                        const std::function<bool()>& followed)
{
    int nudges = 0;
    return WaitUntil([&] {
        if (nudges++ > 0)
            std::printf("the move back to (%ld, %ld) was held back too: aside and back again\n",
                        at.x, at.y);
        MovePointerTo(aside.x, aside.y);
        MovePointerTo(at.x, at.y);
        return WaitUntil(followed, lagMs);
    });
}

namespace {

// A button event at the pointer's place, as a real mouse's carries it (see
// PressButtonAt); where the harness has not yet moved the pointer, at none.
INPUT ButtonAtPointer(MouseButton button, bool down)
{
    return pointerPlaced ? PlacedButtonInput(button, down, pointerPlace)
                         : ButtonInput(button, down);
}

}  // namespace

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
    INPUT inputs[] = {ButtonAtPointer(LeftButton, true), ButtonAtPointer(LeftButton, false),
                      ButtonAtPointer(LeftButton, true), ButtonAtPointer(LeftButton, false)};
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

namespace {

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
// pointer to warp it, then lets go. The window's process, handling that event,
// takes the display's key map as the truth and lets go of every key that
// SendInput holds, which the display never saw; a key sent meanwhile comes
// without its modifiers. So the modifiers go down on their own, and the key
// follows only once the foreground thread has answered twice with them still
// down: what the platform let go is found there and pressed again. (SendInput
// sets the key state before it returns, so a modifier up is one let go.)
void PressModifiersUntilSteady(const std::vector<WORD>& held, HWND target)
{
    std::vector<INPUT> downs;
    for (WORD key : held)
        downs.push_back(KeyInput(key, true));
    SendInputs(downs.data(), static_cast<UINT>(downs.size()));
    int steadyLooks = 0;
    bool steady = WaitUntil([&] {
        if (!AllHeld(held)) {
            SendInputs(downs.data(), static_cast<UINT>(downs.size()));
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

}  // namespace

void HoldKey(WORD virtualKey, int repeats, unsigned modifiers)
{
    HWND target = GetForegroundWindow();
    std::vector<WORD> held = ModifierKeys(modifiers);
    std::vector<INPUT> stroke;
    // Keys sent through a route are pressed on the display itself, which then
    // knows them: the whole stroke goes at once.
    if (!held.empty() && inputRoute == nullptr) {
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

// ---------------------------------------------------------------- clipboard

bool ReadClipboardText(ClipboardText* clipboard)
{
    if (!clipboardHeld && !OpenClipboard(ClipboardOwner()))
        return false;
    bool read = false;
    HANDLE data = GetClipboardData(CF_TEXT);
    const unsigned char* bytes = data != nullptr ? static_cast<const unsigned char*>(GlobalLock(data))
                                                 : nullptr;
    if (bytes != nullptr) {
        clipboard->size = GlobalSize(data);
        clipboard->bytes.assign(bytes, bytes + clipboard->size);
        size_t length = 0;
        while (length < clipboard->size && bytes[length] != 0)
            ++length;
        clipboard->text.assign(reinterpret_cast<const char*>(bytes), length);
        GlobalUnlock(data);
        read = true;
    }
    if (!clipboardHeld)
        CloseClipboard();
    return read;
}

bool PutClipboardText(const char* text)
{
    if (clipboardHeld || !OpenClipboard(ClipboardOwner()))
        return false;
    size_t size = lstrlenA(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    bool placed = false;
    if (block != nullptr && EmptyClipboard()) {
        char* bytes = static_cast<char*>(GlobalLock(block));
        CopyMemory(bytes, text, size);
        GlobalUnlock(block);
        placed = SetClipboardData(CF_TEXT, block) != nullptr;
    }
    if (!placed && block != nullptr)
        GlobalFree(block);
    CloseClipboard();
    return placed;
}

bool HoldClipboard()
{
    if (!clipboardHeld)
        clipboardHeld = OpenClipboard(ClipboardOwner()) != 0;
    return clipboardHeld;
}

void ReleaseClipboard()
{
    if (clipboardHeld)
        CloseClipboard();
    clipboardHeld = false;
}

DWORD ClipboardSequence()
{
    return GetClipboardSequenceNumber();
}
