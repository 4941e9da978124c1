// Kestrum reliability tests - what the end-to-end reliability tests share on
// top of the harness: the promise that a lens runs within its bounds, files
// and directory trees under any name, and Kestrum.exe started from them.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/commands/command_driver.h"

// The lens process runs, its window is S x S and it shows the first frame
// for `expected` over the backdrop; the frame for another zoom does not
// match, so the zoom is told apart.
::testing::AssertionResult LensRunsWith(const StartedProcess& lens,
                                        const LensSettingsRecord& expected);

// The whole bytes of a file; false when it cannot be read.
bool ReadBytes(const std::wstring& path, std::string* bytes);

// Writes `bytes` as the whole file.
bool WriteBytes(const std::wstring& path, const std::string& bytes);

// Whether anything (file or directory) of that name exists.
bool PathExists(const std::wstring& path);

bool IsDirectory(const std::wstring& path);

// Makes the directory and every one above it that is missing.
bool MakeDirectories(const std::wstring& path);

// Removes the directory with everything in it; harmless when it is gone.
void RemoveTree(const std::wstring& path);

// The names in a directory, sorted, without "." and "..".
std::vector<std::wstring> DirectoryEntries(const std::wstring& directory);

// `a` + "\" + `b`.
std::wstring Child(const std::wstring& a, const std::wstring& b);

// The directory above; unchanged at a drive's root.
std::wstring Parent(const std::wstring& path);

// A fresh empty directory of the test under the temporary directory (no
// trailing backslash); EndEverything removes it with its contents.
std::wstring MakeTestTree();

// Copies Kestrum.exe into `directory`.
bool PlaceKestrumIn(const std::wstring& directory);

// Starts `directory`\Kestrum.exe, copied there first unless it is there
// already, with `current` as its current directory, and waits for its first
// painted frame.
bool StartKestrumFrom(const std::wstring& directory, const std::wstring& current,
                      StartedProcess* lens);

// Ends what StartKestrumFrom started, then the harness's processes, then
// removes the test trees. Safe to call more than once.
void EndEverything();

// The Windows directory.
std::wstring WindowsDirectory();

// A path as the ANSI code page spells it, and whether it does so exactly.
std::string AnsiSpelling(const std::wstring& path, bool* exact);

// Makes `path` a host symbolic link into a directory that does not exist,
// so that the platform refuses to create a file there (the path is not
// found) and lists nothing of that name; false where it cannot (no Wine, no
// ln). Wine runs as root here, and no attribute or right stops it; unlike a
// lock on the directory, such a link never stops the build tree's removal.
bool BlockName(const std::wstring& path);

// Undoes BlockName; EndEverything does it for every name blocked.
void UnblockName(const std::wstring& path);
