// Kestrum tests - paths of the build, of Windows and of the host.
#include "tests/support/paths.h"

#include <windows.h>

#include <vector>

namespace {

// Text in a code page as UTF-16; empty when it cannot be converted.
std::wstring WideOf(const std::string& text, UINT codePage)
{
    // A length of -1 makes the size include the terminating null: "ab" gives 3. Even empty text
    // therefore gives 1, and 0 means failure.
    int size = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::vector<wchar_t> wide(size);
    MultiByteToWideChar(codePage, 0, text.c_str(), -1, wide.data(), size);
    // Built from the pointer, so the string ends before the terminator that the buffer holds.
    return wide.data();
}

}  // namespace

std::string WindowsPath(const char* builtPath)
{
    std::string path = builtPath;
    // Only a leading slash marks a host path: /build/a.exe becomes Z:\build\a.exe, while
    // C:/build/a.exe is returned with its slashes unchanged.
    if (path.empty() || path[0] != '/')
        return path;
    path = "Z:" + path;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

std::wstring WideWindowsPath(const char* builtPath)
{
    // Reads the build's path as UTF-8, whereas Widened takes text in the ANSI code page.
    return WideOf(WindowsPath(builtPath), CP_UTF8);
}

std::wstring Widened(const std::string& text)
{
    return WideOf(text, CP_ACP);
}

std::string AnsiPath(const std::wstring& path, bool* exact)
{
    BOOL defaultUsed = FALSE;
    // WC_NO_BEST_FIT_CHARS stops a character from being replaced by a mere lookalike; it becomes
    // the default character and sets `defaultUsed`.
    int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, nullptr, 0,
                                   nullptr, &defaultUsed);
    // At least one character long, so that &ansi[0] is valid even when measuring failed.
    std::string ansi(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, &ansi[0], size, nullptr,
                        &defaultUsed);
    // Drops the terminator that `size` counted.
    ansi.resize(size > 0 ? size - 1 : 0);
    // Converting back and comparing also catches a change that `defaultUsed` did not report.
    if (exact != nullptr)
        *exact = size > 0 && !defaultUsed && Widened(ansi) == path;
    return ansi;
}

std::wstring Extended(const std::wstring& path)
{
    // A path that already has the prefix is returned as it is, so applying this twice does no
    // harm.
    if (path.compare(0, 4, L"\\\\?\\") == 0)
        return path;
    return L"\\\\?\\" + path;
}

std::wstring Child(const std::wstring& a, const std::wstring& b)
{
    return a + L"\\" + b;
}

std::wstring Parent(const std::wstring& path)
{
    size_t cut = path.find_last_of(L'\\');
    // In C:\a\b the last backslash is at index 4, which gives C:\a. Index 2 is the backslash right
    // after the drive's colon, where nothing is cut.
    if (cut == std::wstring::npos || cut <= 2)
        return path;
    return path.substr(0, cut);
}

std::wstring WindowsDirectory()
{
    wchar_t windows[MAX_PATH];
    UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // When the buffer is too small, the call returns the size it needs instead of filling it, so a
    // length of MAX_PATH or more counts as failure.
    return length > 0 && length < MAX_PATH ? std::wstring(windows) : std::wstring();
}

std::wstring TempDirectory()
{
    wchar_t temp[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    // The buffer has one character more than in WindowsDirectory, so here a length of exactly
    // MAX_PATH still fits.
    return length > 0 && length <= MAX_PATH ? std::wstring(temp) : std::wstring();
}

std::string HostPathOf(const std::wstring& path)
{
    typedef char*(CDECL * UnixFileName)(const wchar_t*);
    // Looked up at run time because only Wine's kernel32 exports it; linking to it would keep the
    // tests from starting on Windows.
    UnixFileName unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (unixFileName == nullptr)
        return "";
    char* unixPath = unixFileName(path.c_str());
    if (unixPath == nullptr)
        return "";
    std::string result = unixPath;
    // The returned string lies on the process heap and belongs to the caller, so it is freed once
    // copied.
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

bool IsQuotable(const std::string& hostPath)
{
    return !hostPath.empty() && hostPath.find_first_of("\"'$`\\") == std::string::npos;
}
