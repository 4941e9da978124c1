// Kestrum tests - files and directories under any name and at any length
// (the helpers add the \\?\ prefix to full paths).
#pragma once

#include <string>
#include <vector>

// The whole bytes of a file; false when it cannot be read.
bool ReadFileBytes(const std::wstring& path, std::string* bytes);
// The same for an ANSI path.
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Writes `bytes` as the whole file.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);

bool DeleteFileAt(const std::wstring& path);

// Whether anything (file or directory) of that name exists.
bool PathExists(const std::wstring& path);

bool IsDirectory(const std::wstring& path);

// Makes the directory and every one above it that is missing.
bool MakeDirectories(const std::wstring& path);

// Removes the file, or the directory with everything in it, whatever its
// attributes; true when nothing of that name is left.
bool RemoveTree(const std::wstring& path);

// The names in a directory, sorted, without "." and "..".
std::vector<std::wstring> DirectoryEntries(const std::wstring& directory);
