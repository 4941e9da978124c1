// Kestrum tests - stale run folders swept, host commands started.
#include "tests/common/run_folders.h"

#include <windows.h>

#include <cwchar>
#include <set>
#include <vector>

namespace {

// How long a sweep waits for the host to remove what it was told to.
const DWORD kRemovalTimeoutMs = 20000;

std::wstring TempDirectory()
{
    wchar_t temp[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    return length > 0 && length <= MAX_PATH ? std::wstring(temp) : std::wstring();
}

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
    DWORD start = GetTickCount();
    while (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES &&
           GetTickCount() - start < kRemovalTimeoutMs)
        Sleep(10);
}

}  // namespace

bool IsQuotable(const std::string& hostPath)
{
    return !hostPath.empty() && hostPath.find_first_of("\"'$`\\") == std::string::npos;
}

std::string HostPathOf(const std::wstring& path)
{
    typedef char*(CDECL * UnixFileName)(const wchar_t*);
    UnixFileName unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (unixFileName == nullptr)
        return "";
    char* unixPath = unixFileName(path.c_str());
    if (unixPath == nullptr)
        return "";
    std::string result = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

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

void SweepStaleRunFolders(const std::wstring& prefix)
{
    static std::set<std::wstring> swept;
    if (!swept.insert(prefix).second)
        return;
    std::wstring temp = TempDirectory();
    if (temp.empty())
        return;
    for (const std::wstring& folder : StaleRunFolders(temp, prefix))
        RemoveOnTheHost(folder);
}
