// Kestrum tests - the programs a test starts: each joins a job that ends it
// should the test process die, and the test's session ends it.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/session.h"
#include "tests/support/wait.h"

struct StartedProcess {
    HANDLE process;  // owned by the support; closed when the session ends it
    DWORD processId;
    HWND window;       // its top-level window once found, else null
    SessionItem item;  // its end in the test's session
};

// No show state handed to a new process: it gets the platform's default.
constexpr int kNoShowCommand = -1;

// Starts `commandLine` (the executable `executable`, or the command line's
// first word when that is empty) in `directory` (empty: the test's own),
// with the show state `showCommand` (an SW_ value) if given. It is started
// suspended until it has joined the kill job, so that it cannot start
// children first.
bool StartProgram(const std::wstring& executable, const std::wstring& commandLine,
                  const std::wstring& directory, StartedProcess* started,
                  int showCommand = kNoShowCommand);

// The same for an ANSI command line and directory (null: the test's own).
bool StartProgram(const std::string& commandLine, const char* directory, StartedProcess* started,
                  int showCommand = kNoShowCommand);

// A visible or hidden top-level window of the process with that class and,
// unless `title` is null, that title: the lens, a popup menu ("#32768"), a
// dialog ("#32770"). Null when there is none (yet).
HWND FindWindowOf(const StartedProcess& process, const char* className, const char* title);

// Polls FindWindowOf until it finds one, the process ends or time is up.
HWND WaitForWindowOf(const StartedProcess& process, const char* className, const char* title,
                     DWORD timeoutMs = kWaitTimeoutMs);

// Waits for the process to end; true with its exit code when it did.
bool WaitForExit(const StartedProcess& process, DWORD* exitCode,
                 DWORD timeoutMs = kWaitTimeoutMs);

// Asks the process's window to close, as the platform's close request does
// (WM_CLOSE), and waits for the process to end; true with its exit code.
bool CloseAndWaitForExit(const StartedProcess& process, DWORD* exitCode);

// True while the process runs.
bool IsRunning(const StartedProcess& process);

// Keeps a started process past the end of the test, for the tests after
// it; it ends with the test program (the kill job), or at EndKeptProcess.
void KeepPastTheTest(const StartedProcess& process);
void EndKeptProcess(const StartedProcess& process);
