// Kestrum tests - files and directories.
#include "tests/support/files.h"

#include <windows.h>

#include <algorithm>

#include "tests/support/paths.h"

bool ReadFileBytes(const std::wstring& path, std::string* bytes)
{
    HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes->clear();
    char chunk[65536];
    DWORD got = 0;
    BOOL ok;
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr)) && got > 0)
        bytes->append(chunk, got);
    CloseHandle(file);
    return ok != 0;
}

bool ReadWholeFile(const std::string& path, std::string* bytes)
{
    return ReadFileBytes(Widened(path), bytes);
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                        nullptr) != 0 &&
              written == bytes.size();
    return CloseHandle(file) != 0 && ok;
}

bool DeleteFileAt(const std::wstring& path)
{
    return DeleteFileW(Extended(path).c_str()) != 0;
}

bool PathExists(const std::wstring& path)
{
    return GetFileAttributesW(Extended(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(Extended(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MakeDirectories(const std::wstring& path)
{
    if (IsDirectory(path))
        return true;
    std::wstring parent = Parent(path);
    if (parent != path && !MakeDirectories(parent))
        return false;
    return CreateDirectoryW(Extended(path).c_str(), nullptr) != 0;
}

bool RemoveTree(const std::wstring& path)
{
    std::wstring extended = Extended(path);
    SetFileAttributesW(extended.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!IsDirectory(path))
        return DeleteFileW(extended.c_str()) != 0 || !PathExists(path);
    for (const std::wstring& name : DirectoryEntries(path))
        RemoveTree(Child(path, name));
    return RemoveDirectoryW(extended.c_str()) != 0;
}

std::vector<std::wstring> DirectoryEntries(const std::wstring& directory)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Extended(Child(directory, L"*")).c_str(), &found);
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
