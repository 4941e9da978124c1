// Kestrum reliability tests - the shared steps: the bounds promise judged on
// the screen, files and trees under any name, Kestrum.exe started from them.
#include "tests/reliability/reliability_driver.h"

#include <algorithm>
#include <cstdio>

#include "tests/common/run_folders.h"

namespace {

// These two lists are the driver's only shared state: functions that make a tree or block a name
// add to them, and EndEverything works through both, so a tree made any other way is not removed
// by it.
std::vector<std::wstring> testTrees;  // made by MakeTestTree
std::vector<std::wstring> blocked;    // names made host links to nowhere, to be undone

// Reads the text in the ANSI code page. The length -1 makes the terminator part of the conversion,
// so the buffer can be used as a string at once; a failed conversion gives an empty string.
std::wstring Widened(const std::string& text)
{
    wchar_t wide[4 * MAX_PATH];
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, 4 * MAX_PATH);
    return length > 0 ? std::wstring(wide) : std::wstring();
}

// Another zoom whose frame differs from Z's at any size: a source square of
// another side.
int32_t OtherZoom(int32_t S, int32_t Z)
{
    // For size 160 and zoom 8 the answer is 2: source squares of 80 and 20 pixels. The equality
    // test catches sizes so small that integer division gives both zooms the same side.
    int32_t other = Z == 2 ? 4 : 2;
    return S / other == S / Z ? other + 1 : other;
}

// Runs `command` on `path`'s host path in a host shell, and waits for its
// end: the marker file it makes beside the path once done.
bool RunHostShell(const char* command, const std::wstring& path)
{
    // The marker appears only if the command succeeded, because the shell joins the two with &&. A
    // failing command therefore costs the full five seconds and returns false. The marker is
    // deleted at the end so that it does not turn up in later directory listings.
    std::wstring marker = path + L".done";
    std::string host = HostPathOf(path);
    std::string hostMarker = HostPathOf(marker);
    return IsQuotable(host) && IsQuotable(hostMarker) &&
           StartHostCommand(std::string("/bin/sh -c \"") + command + " '" + host + "' && : > '" +
                            hostMarker + "'\"") &&
           WaitUntil([&] { return PathExists(marker); }, 5000) &&
           DeleteFileW(marker.c_str()) != 0;
}

}  // namespace

::testing::AssertionResult LensRunsWith(const StartedProcess& lens,
                                        const LensSettingsRecord& expected)
{
    if (!IsRunning(lens))
        return ::testing::AssertionFailure() << "the lens process has ended";
    RECT rect = WindowRect(lens.window);
    int32_t S = expected.size;
    if (rect.right - rect.left != S || rect.bottom - rect.top != S)
        return ::testing::AssertionFailure()
               << "window is " << rect.right - rect.left << " x " << rect.bottom - rect.top
               << ", expected " << S << " x " << S;
    ScreenPicture backdrop = BackdropPicture(BackdropOptions());
    FrameComparison frame = WaitForLensFrame(lens.window, backdrop, expected);
    // A comparison that covered no blocks has no bad ones either, so zero blocks must count as a
    // failure.
    if (frame.blocks == 0 || frame.badBlocks != 0)
        return ::testing::AssertionFailure()
               << "frame for zoom " << expected.zoom << ": " << frame.badBlocks << " of "
               << frame.blocks << " blocks wrong; " << frame.firstBad;
    // The same screen area must fail to match another zoom; otherwise the match above would prove
    // nothing about which zoom the lens uses.
    LensSettingsRecord other = expected;
    other.zoom = OtherZoom(S, expected.zoom);
    FrameComparison otherFrame = CompareLensFrame(CaptureScreenRect(rect), backdrop, other,
                                                  WindowPosition(lens.window), lens.window);
    if (otherFrame.badBlocks == 0)
        return ::testing::AssertionFailure()
               << "the frame matches zoom " << other.zoom << " as well";
    return ::testing::AssertionSuccess();
}

bool ReadBytes(const std::wstring& path, std::string* bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes->clear();
    char buffer[65536];
    DWORD got = 0;
    bool ok = true;
    // End of file is a successful read of zero bytes, which ends the loop with ok still true; a
    // read error ends it with ok false, and the bytes read so far stay in the output.
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0)
        bytes->append(buffer, got);
    CloseHandle(file);
    return ok;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                        nullptr) != 0 &&
              written == bytes.size();
    // CloseHandle stands first so that the handle is closed even after a failed or short write.
    return CloseHandle(file) != 0 && ok;
}

bool PathExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Works upwards until it meets a directory that exists, then creates the missing ones on the way
// back. The recursion stops where Parent returns its argument unchanged. A plain file in the way
// makes the result false.
bool MakeDirectories(const std::wstring& path)
{
    if (IsDirectory(path))
        return true;
    std::wstring parent = Parent(path);
    if (parent != path && !MakeDirectories(parent))
        return false;
    return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

void RemoveTree(const std::wstring& path)
{
    // A read-only attribute would make the deletion fail, so it is cleared first.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!IsDirectory(path)) {
        DeleteFileW(path.c_str());
        return;
    }
    for (const std::wstring& name : DirectoryEntries(path))
        RemoveTree(Child(path, name));
    RemoveDirectoryW(path.c_str());
}

// A directory that cannot be searched gives the same empty list as an empty one. The names are
// sorted because the system promises no order, and callers compare whole lists.
std::vector<std::wstring> DirectoryEntries(const std::wstring& directory)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Child(directory, L"*").c_str(), &found);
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

std::wstring Child(const std::wstring& a, const std::wstring& b)
{
    return a + L"\\" + b;
}

std::wstring Parent(const std::wstring& path)
{
    size_t cut = path.find_last_of(L'\\');
    // A backslash at index 2 or before belongs to the drive root: "C:\a\b" gives "C:\a", but
    // "C:\a" is returned as it is.
    if (cut == std::wstring::npos || cut <= 2)
        return path;
    return path.substr(0, cut);
}

std::wstring MakeTestTree()
{
    static int madeSoFar;
    SweepStaleRunFolders(L"kestrum-rel");
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    wchar_t name[MAX_PATH + 64];
    // The temp path already ends in a backslash. The process id separates concurrent runs, and the
    // counter separates trees within one run.
    std::swprintf(name, MAX_PATH + 64, L"%lskestrum-rel-%lu-%d", temp, GetCurrentProcessId(),
                  ++madeSoFar);
    CreateDirectoryW(name, nullptr);
    testTrees.push_back(name);
    return name;
}

bool PlaceKestrumIn(const std::wstring& directory)
{
    return CopyFileW(Widened(WindowsPath(KESTRUM_EXE_PATH)).c_str(),
                     Child(directory, L"Kestrum.exe").c_str(), FALSE) != 0;
}

bool StartKestrumFrom(const std::wstring& directory, const std::wstring& current,
                      StartedProcess* lens)
{
    std::wstring exe = Child(directory, L"Kestrum.exe");
    // A copy already in the directory is reused, so a second start from there runs the same file.
    if (!PathExists(exe) && !PlaceKestrumIn(directory))
        return false;
    std::wstring commandLine = L"\"" + exe + L"\"";
    // CreateProcessW may write to its command line, so it gets a terminated, writable copy. The
    // quotes keep a path with spaces in one piece.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, current.c_str(), &startup, &info))
        return false;
    // The process is still suspended here, so it is registered for EndStartedProcesses before it
    // runs any code. A later failure to find its window then leaves no stray process behind.
    AdoptStartedProcess(info.hProcess);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    *lens = {info.hProcess, info.dwProcessId, nullptr};
    lens->window = WaitForWindowOf(*lens, "Brelix Window", "Kestrum");
    return lens->window != nullptr && WaitForPaintedFrame(lens->window);
}

// Processes end first, because Windows will not delete the file of a running program. Blocked
// names go next, while their directories still exist. UnblockName drops its entry even when the
// shell fails, so the loop ends.
void EndEverything()
{
    EndStartedProcesses();
    while (!blocked.empty())
        UnblockName(blocked.back());
    for (const std::wstring& tree : testTrees)
        RemoveTree(tree);
    testTrees.clear();
}

std::wstring WindowsDirectory()
{
    wchar_t windows[MAX_PATH];
    UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // A length of MAX_PATH or more is the size that would have been needed, not a filled buffer.
    return length > 0 && length < MAX_PATH ? std::wstring(windows) : std::wstring();
}

std::string AnsiSpelling(const std::wstring& path, bool* exact)
{
    char ansi[4 * MAX_PATH];
    BOOL defaulted = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a letter could quietly become a similar one.
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, ansi, sizeof ansi,
                            nullptr, &defaulted) == 0) {
        *exact = false;
        return "";
    }
    *exact = !defaulted && Widened(ansi) == path;
    return ansi;
}

bool BlockName(const std::wstring& path)
{
    // Recorded before the shell runs, so that a link made by a command that seemed to fail is
    // undone too. Creating a file through the link fails because the directories in its target do
    // not exist.
    blocked.push_back(path);
    return RunHostShell("ln -s nowhere/at/all", path);
}

void UnblockName(const std::wstring& path)
{
    RunHostShell("rm -f", path);
    blocked.erase(std::remove(blocked.begin(), blocked.end(), path), blocked.end());
}
