// Kestrum tests - host programs started from the tests.
#include "tests/support/host.h"

#include <windows.h>

#include <vector>

#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/session.h"
#include "tests/support/wait.h"

namespace {

// How long a host shell command may take.
const DWORD kHostShellTimeoutMs = 5000;

}  // namespace

bool StartHostCommand(const std::string& commandLine)
{
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return false;
    // Started through Wine, a host program comes with no process handle,
    // and what stands in the thread handle's place is no handle of ours:
    // closing it could close another (the real-input driver's listening
    // socket was seen to go so).
    if (info.hProcess != nullptr) {
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    return true;
}

bool RunHostShell(const char* command, const std::wstring& path)
{
    std::wstring marker = path + L".done";
    std::string host = HostPathOf(path);
    std::string hostMarker = HostPathOf(marker);
    return IsQuotable(host) && IsQuotable(hostMarker) &&
           StartHostCommand(std::string("/bin/sh -c \"") + command + " '" + host + "' && : > '" +
                            hostMarker + "'\"") &&
           WaitUntil([&] { return PathExists(marker); }, kHostShellTimeoutMs) &&
           DeleteFileAt(marker);
}

bool BlockName(const std::wstring& path)
{
    AddToSession([path] { RunHostShell("rm -f", path); });
    return RunHostShell("ln -s nowhere/at/all", path);
}
