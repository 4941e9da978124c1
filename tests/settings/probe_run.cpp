// Kestrum - test helpers: the settings probe run from a directory of the
// test's choosing, and the files and directories around it.
#include "tests/settings/probe_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/common/run_folders.h"

namespace {

// How long the probe may take to answer; generous, the machines are shared.
const DWORD kProbeTimeoutMs = 30000;

// The \\?\ form of a full path, which the wide file functions take at any
// length.
std::wstring Extended(const std::wstring& path)
{
    if (path.compare(0, 4, L"\\\\?\\") == 0)
        return path;
    return L"\\\\?\\" + path;
}

// The probe's location as the build gives it: a host path under Wine, where
// /x/y is reachable as Z:\x\y, or a Windows path.
std::wstring BuiltProbePath()
{
    const char* built = KESTRUM_SETTINGS_PROBE;
    wchar_t wide[4096];
    if (MultiByteToWideChar(CP_UTF8, 0, built, -1, wide, 4096) == 0)
        return L"";
    std::wstring path = wide;
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    if (built[0] == '/')
        path = L"Z:" + path;
    return path;
}

void CloseIfOpen(HANDLE* handle)
{
    if (*handle != nullptr) {
        CloseHandle(*handle);
        *handle = nullptr;
    }
}

// Takes one line from what the probe has sent, waiting for more as needed.
bool ReadProbeLine(ProbeRun* run, std::string* line)
{
    DWORD deadline = GetTickCount() + kProbeTimeoutMs;
    for (;;) {
        size_t end = run->unread.find('\n');
        if (end != std::string::npos) {
            *line = run->unread.substr(0, end);
            if (!line->empty() && line->back() == '\r')
                line->pop_back();
            run->unread.erase(0, end + 1);
            return true;
        }
        DWORD available = 0;
        if (!PeekNamedPipe(run->output, nullptr, 0, nullptr, &available, nullptr))
            return false;  // the probe has exited and its end is closed
        if (available == 0) {
            if (static_cast<LONG>(GetTickCount() - deadline) > 0)
                return false;
            Sleep(1);
            continue;
        }
        char chunk[512];
        DWORD got = 0;
        DWORD wanted = available < sizeof chunk ? available : sizeof chunk;
        if (!ReadFile(run->output, chunk, wanted, &got, nullptr))
            return false;
        run->unread.append(chunk, got);
    }
}

}  // namespace

std::wstring MakeTempDirectory()
{
    static unsigned serial = 0;
    SweepStaleRunFolders(L"kestrum-settings");
    wchar_t temp[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH)
        return L"";
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[64];
        std::swprintf(name, 64, L"kestrum-settings-%lu-%u", GetCurrentProcessId(), ++serial);
        std::wstring path = std::wstring(temp) + name;
        if (CreateDirectoryW(Extended(path).c_str(), nullptr))
            return path;
    }
    return L"";
}

bool MakeDirectories(const std::wstring& path)
{
    if (PathExists(path))
        return true;
    size_t parentEnd = path.find_last_of(L'\\');
    if (parentEnd != std::wstring::npos && parentEnd > 2 && !MakeDirectories(path.substr(0, parentEnd)))
        return false;
    return CreateDirectoryW(Extended(path).c_str(), nullptr) != 0;
}

bool RemoveDirectoryTree(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Extended(path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryTree(child);
            else
                DeleteFileW(Extended(child).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return RemoveDirectoryW(Extended(path).c_str()) != 0;
}

std::vector<std::wstring> DirectoryEntries(const std::wstring& path)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Extended(path + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

bool PathExists(const std::wstring& path)
{
    return GetFileAttributesW(Extended(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

bool ReadFileBytes(const std::wstring& path, std::string* bytes)
{
    HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes->clear();
    char chunk[4096];
    DWORD got = 0;
    BOOL ok;
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr)) && got > 0)
        bytes->append(chunk, got);
    CloseHandle(file);
    return ok != 0;
}

bool DeleteFileAt(const std::wstring& path)
{
    return DeleteFileW(Extended(path).c_str()) != 0;
}

std::string JoinedLines(const std::string& text)
{
    std::string joined;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            joined += line + "\n";
        start = end + 1;
    }
    return joined;
}

std::string AnsiPath(const std::wstring& path, bool* exact)
{
    BOOL defaultUsed = FALSE;
    int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, nullptr, 0,
                                   nullptr, &defaultUsed);
    std::string ansi(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, &ansi[0], size, nullptr,
                        &defaultUsed);
    ansi.resize(size > 0 ? size - 1 : 0);
    if (exact != nullptr)
        *exact = size > 0 && !defaultUsed;
    return ansi;
}

bool CopyProbeTo(const std::wstring& exePath)
{
    return CopyFileW(Extended(BuiltProbePath()).c_str(), Extended(exePath).c_str(), FALSE) != 0;
}

bool StartProbe(const std::wstring& exePath, ProbeRun* run, DWORD* error)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    if (!CreatePipe(&childInput, &run->input, &inherit, 0)) {
        *error = GetLastError();
        return false;
    }
    if (!CreatePipe(&run->output, &childOutput, &inherit, 0)) {
        *error = GetLastError();
        CloseHandle(childInput);
        CloseIfOpen(&run->input);
        return false;
    }
    SetHandleInformation(run->input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(run->output, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = childOutput;
    std::wstring commandLine = L"\"" + exePath + L"\"";
    PROCESS_INFORMATION started = {};
    BOOL ok = CreateProcessW(exePath.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                             CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started);
    *error = ok ? 0 : GetLastError();
    CloseHandle(childInput);
    CloseHandle(childOutput);
    if (!ok) {
        CloseIfOpen(&run->input);
        CloseIfOpen(&run->output);
        return false;
    }
    CloseHandle(started.hThread);
    run->process = started.hProcess;
    run->unread.clear();
    return true;
}

bool ReadLoadResult(ProbeRun* run, LoadResult* result)
{
    std::string values;
    if (!ReadProbeLine(run, &values) || !ReadProbeLine(run, &result->settingsPath))
        return false;
    LensSettingsRecord& s = result->settings;
    int fields[7];
    if (std::sscanf(values.c_str(), "%d %d %d %d %d %d %d", &fields[0], &fields[1], &fields[2],
                    &fields[3], &fields[4], &fields[5], &fields[6]) != 7)
        return false;
    s = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
    return true;
}

bool ReloadZoomInProbe(ProbeRun* run, int32_t* zoom)
{
    DWORD written = 0;
    if (!WriteFile(run->input, "reload\n", 7, &written, nullptr) || written != 7)
        return false;
    std::string line;
    if (!ReadProbeLine(run, &line))
        return false;
    char* end = nullptr;
    long value = std::strtol(line.c_str(), &end, 10);
    if (line.empty() || *end != '\0')
        return false;
    *zoom = static_cast<int32_t>(value);
    return true;
}

int FinishProbe(ProbeRun* run)
{
    if (run->process == nullptr)
        return -1;
    CloseIfOpen(&run->input);
    int code = -1;
    if (WaitForSingleObject(run->process, kProbeTimeoutMs) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        if (GetExitCodeProcess(run->process, &exitCode))
            code = static_cast<int>(exitCode);
    } else {
        TerminateProcess(run->process, 1);
        WaitForSingleObject(run->process, kProbeTimeoutMs);
    }
    CloseIfOpen(&run->process);
    CloseIfOpen(&run->output);
    return code;
}
