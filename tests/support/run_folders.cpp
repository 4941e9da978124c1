// Kestrum tests - run folders, and the stale ones swept.
#include "tests/support/run_folders.h"

#include <windows.h>

#include <cwchar>
#include <set>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/host.h"
#include "tests/support/paths.h"
#include "tests/support/session.h"
#include "tests/support/wait.h"

namespace {

// How long a sweep waits for the host to remove what it was told to.
const DWORD kRemovalTimeoutMs = 20000;

bool IsRunningProcess(DWORD processId)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (process == nullptr)
        return false;
    bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

// The process id in a name "PREFIX-PID-N"; false when the name is not one.
bool RunFolderOwner(const std::wstring& name, const std::wstring& prefix, DWORD* processId)
{
    if (name.compare(0, prefix.size() + 1, prefix + L"-") != 0)
        return false;
    unsigned long id = 0;
    int serial = 0;
    wchar_t rest = 0;
    if (std::swscanf(name.c_str() + prefix.size() + 1, L"%lu-%d%lc", &id, &serial, &rest) != 2)
        return false;
    *processId = id;
    return true;
}

// Names in the temporary directory of folders that died with their process.
std::vector<std::wstring> StaleRunFolders(const std::wstring& temp, const std::wstring& prefix)
{
    std::vector<std::wstring> stale;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((temp + prefix + L"-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return stale;
    do {
        DWORD owner = 0;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            RunFolderOwner(found.cFileName, prefix, &owner) &&
            (owner == GetCurrentProcessId() || !IsRunningProcess(owner)))
            stale.push_back(temp + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return stale;
}

// The host removes the folder with everything in it, whatever Wine can see
// of it (a host symbolic link that leads nowhere is invisible to Wine).
void RemoveOnTheHost(const std::wstring& folder)
{
    std::string host = HostPathOf(folder);
    if (!IsQuotable(host) || !StartHostCommand("/bin/rm -rf \"" + host + "\""))
        return;
    WaitUntil([&] { return !PathExists(folder); }, kRemovalTimeoutMs);
}

// Once per process and prefix, before its first folder.
void SweepStaleRunFolders(const std::wstring& temp, const std::wstring& prefix)
{
    static std::set<std::wstring> swept;
    if (!swept.insert(prefix).second)
        return;
    for (const std::wstring& folder : StaleRunFolders(temp, prefix))
        RemoveOnTheHost(folder);
}

}  // namespace

std::wstring MakeRunFolder(const std::wstring& prefix)
{
    static unsigned madeSoFar;
    std::wstring temp = TempDirectory();
    if (temp.empty())
        return std::wstring();
    SweepStaleRunFolders(temp, prefix);
    wchar_t name[64];
    std::swprintf(name, 64, L"-%lu-%u", GetCurrentProcessId(), ++madeSoFar);
    std::wstring folder = temp + prefix + name;
    if (!CreateDirectoryW(Extended(folder).c_str(), nullptr))
        return std::wstring();
    AddToSession([folder] { RemoveTree(folder); });
    return folder;
}

std::string MakeRunDirectory()
{
    return AnsiPath(MakeRunFolder(L"kestrum-e2e")) + "\\";
}
