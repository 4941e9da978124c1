// Kestrum tests - started programs and their windows.
#include "tests/support/processes.h"

#include <vector>

#include "tests/support/paths.h"
#include "tests/support/wait.h"

namespace {

HANDLE killJob;  // kills every process started should the test process die

// Terminates the process unless it has ended, waits for its end and closes
// the handle.
void EndProcess(HANDLE process)
{
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
        TerminateProcess(process, 1);
    WaitForSingleObject(process, kWaitTimeoutMs);
    CloseHandle(process);
}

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

}  // namespace

bool StartProgram(const std::wstring& executable, const std::wstring& commandLine,
                  const std::wstring& directory, StartedProcess* started, int showCommand)
{
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (showCommand != kNoShowCommand) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showCommand);
    }
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(executable.empty() ? nullptr : executable.c_str(), line.data(), nullptr,
                        nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &info))
        return false;
    JoinKillJob(info.hProcess);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    HANDLE process = info.hProcess;
    SessionItem item = AddToSession([process] { EndProcess(process); });
    *started = {process, info.dwProcessId, nullptr, item};
    return true;
}

bool StartProgram(const std::string& commandLine, const char* directory, StartedProcess* started,
                  int showCommand)
{
    return StartProgram(std::wstring(), Widened(commandLine),
                        directory != nullptr ? Widened(directory) : std::wstring(), started,
                        showCommand);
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

void KeepPastTheTest(const StartedProcess& process)
{
    LeaveSession(process.item);
}

void EndKeptProcess(const StartedProcess& process)
{
    EndProcess(process.process);
}
