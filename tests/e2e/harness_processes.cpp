// Kestrum end-to-end tests - the harness: the processes it starts, their run folders and the
// files it reads and writes.
#include "tests/e2e/harness.h"

#include <cstdio>
#include <string>

#include "tests/common/run_folders.h"
#include "tests/e2e/harness_parts.h"

namespace {

// Starts the backdrop and lens programs and finds their top-level windows by process id and class,
// so a start succeeds only once its window is there. Process handles and run folders are kept in
// two lists; EndStartedProcesses empties both, ending the processes before it deletes the folders
// they ran from. StartKestrum chains the steps of making a folder, filling it, starting the
// program in it and waiting for a still frame, and each step can also be called alone. Waits poll
// through WaitUntil, so a program that fails to come up gives false or null, not a hang.
const char kBackdropClass[] = "Kestrum Backdrop";
const char kLensClass[] = "Brelix Window";
const char kLensTitle[] = "Kestrum";

std::vector<HANDLE> startedProcesses;    // every process the harness started
std::vector<std::string> runDirectories; // every directory it made
HANDLE killJob;                          // kills the started processes if the test dies

// The job is made on first use and its handle stays open for the life of the test process. The
// system closes it when that process ends, even by a crash, and closing the last handle ends the
// job's members.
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
    // CreateProcessA takes a non-const string, so the command line goes into a writable buffer
    // with its own terminator.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Without STARTF_USESHOWWINDOW the system ignores wShowWindow, and the program shows itself in
    // its own default way.
    if (showCommand != kNoShowCommand) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showCommand);
    }
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        directory, &startup, &info))
        return false;
    // Joining the job comes before ResumeThread, so none of the program's code runs outside the
    // job. The list owns the process handle from here on; `started` only borrows it, and it goes
    // stale after EndStartedProcesses.
    AdoptStartedProcess(info.hProcess);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    started->process = info.hProcess;
    started->processId = info.dwProcessId;
    started->window = nullptr;
    return true;
}

// Travels through EnumWindows as its LPARAM. `found` stays null unless a window matches.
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
        // FALSE ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

// `directory` must end in a backslash, as names are appended to it directly. Subfolders are
// skipped, and RemoveDirectoryA removes only an empty folder.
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

}  // namespace

// Takes ownership of the handle: EndStartedProcesses closes it, so the caller must not.
void AdoptStartedProcess(HANDLE process)
{
    startedProcesses.push_back(process);
    JoinKillJob(process);
}

// Wine maps drive Z: to the Unix root, so "/tmp/a.exe" becomes "Z:\tmp\a.exe".
std::string WindowsPath(const char* unixPath)
{
    std::string path = "Z:";
    for (const char* c = unixPath; *c != '\0'; ++c)
        path += *c == '/' ? '\\' : *c;
    return path;
}

// ---------------------------------------------------------------- processes

bool StartBackdrop(const BackdropOptions& options, StartedProcess* backdrop)
{
    std::string commandLine = "\"" + WindowsPath(BACKDROP_EXE_PATH) + "\"";
    char argument[96];
    if (options.patch) {
        // The patch goes out as left, top, width and height: {150, 150, 210, 210} gives "--patch
        // 150 150 60 60". A COLORREF keeps red in its lowest byte, so the channels are taken one
        // by one to print as RRGGBB.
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
    // A scene has no expected picture here; it counts as shown once its process answers, nothing
    // waits to be painted and the screen holds still.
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
        // One wrong pixel sends the wait round again; a probe for which PictureColor returns false
        // is passed over.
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
    // Position and size travel as four 16-bit words, so each value must fit in 16 bits: {150, 150,
    // 210, 210} sends 150, 150 and 60, 60.
    WPARAM place = MAKEWPARAM(rect.left, rect.top);
    LPARAM size = MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(backdrop.window, kBackdropPatchMessage, place, size, SMTO_ABORTIFHUNG,
                             kWaitTimeoutMs, &result))
        return false;
    // The message's return does not prove that the patch is on the screen, so its top-left pixel
    // is polled. That pixel must not be covered by another window, and `patchColor` must be what
    // the backdrop paints, as the message carries no colour.
    return WaitUntil([&] { return ScreenColorAt(rect.left, rect.top) == patchColor; });
}

std::string MakeRunDirectory()
{
    static int madeSoFar;
    SweepStaleRunFolders(L"kestrum-e2e");
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    char name[MAX_PATH + 64];
    // Process id and counter keep names apart: the second folder of process 1234 ends in
    // "kestrum-e2e-1234-2". GetTempPathA's result already ends in a backslash.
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
    // Null leaves the folder without a settings file, as on a first run; an empty string would
    // make an empty file.
    if (iniText == nullptr)
        return true;
    std::FILE* file = std::fopen((directory + "Brelix.ini").c_str(), "wb");
    if (file == nullptr)
        return false;
    size_t length = lstrlenA(iniText);
    bool written = std::fwrite(iniText, 1, length, file) == length;
    // fclose comes first so that the file is closed after a short write too, and because buffered
    // text may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

// Returns once the window exists, which may be before it has painted. On failure a started process
// stays listed for EndStartedProcesses.
bool StartKestrumIn(const std::string& directory, StartedProcess* lens, int showCommand)
{
    std::string commandLine = "\"" + directory + "Kestrum.exe\"";
    return StartProgram(commandLine, directory.c_str(), lens, showCommand) &&
           (lens->window = WaitForWindowOf(*lens, kLensClass, kLensTitle)) != nullptr;
}

bool StartKestrum(const char* iniText, StartedProcess* lens, std::string* directory)
{
    std::string made = MakeRunDirectory();
    // Handed out before the steps that can fail, so the caller knows the folder even when the
    // start does not succeed.
    if (directory != nullptr)
        *directory = made;
    return PrepareRunDirectory(made, iniText) && StartKestrumIn(made, lens) &&
           WaitForPaintedFrame(lens->window);
}

bool WaitForPaintedFrame(HWND lens)
{
    // An answered message shows that the lens's thread is handling messages, but its pixels may
    // reach the screen later, hence the second wait. Each wait has its own timeout.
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
        // A process that has exited will open no window, so the wait stops early and null is
        // returned without using up the timeout.
        return found != nullptr || !IsRunning(process);
    }, timeoutMs);
    return found;
}

bool WaitForExit(const StartedProcess& process, DWORD* exitCode, DWORD timeoutMs)
{
    // On a timeout `exitCode` is left untouched.
    if (!WaitUntil([&] { return !IsRunning(process); }, timeoutMs))
        return false;
    return GetExitCodeProcess(process.process, exitCode) != 0;
}

bool CloseAndWaitForExit(const StartedProcess& process, DWORD* exitCode)
{
    // PostMessageA only queues the request and returns at once, so the exit has to be waited for.
    return PostMessageA(process.window, WM_CLOSE, 0, 0) && WaitForExit(process, exitCode);
}

bool IsRunning(const StartedProcess& process)
{
    // A process handle is signalled at exit, so a zero wait that times out means it still runs.
    // Unlike a look at the exit code, this cannot confuse a real code of 259 with STILL_ACTIVE.
    return WaitForSingleObject(process.process, 0) == WAIT_TIMEOUT;
}

void EndStartedProcesses()
{
    ReleaseHeldInput();
    ReleaseClipboard();
    DestroyTestWindows();
    for (HANDLE process : startedProcesses) {
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
            TerminateProcess(process, 1);
        // TerminateProcess only starts the ending. Windows refuses to delete the file of a running
        // program, so the wait must come before the folders are removed.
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
    // Order, spelling and line ends matter: a test compares this text byte for byte with the file
    // the lens writes. Seven 32-bit values of at most 11 characters and 63 fixed ones make 140,
    // which fits the buffer.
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
    // Binary mode keeps "\r\n" as it stands in the file. If the file cannot be opened, `content`
    // keeps its old text; an empty file gives an empty string and true.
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
