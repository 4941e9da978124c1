// Kestrum tests - the folders a test makes under the temporary directory
// for the programs it starts, removed at the test's end.
#pragma once

#include <string>

// A fresh empty folder "PREFIX-PID-N" in the temporary directory (no
// trailing backslash), removed with everything in it at the test's end;
// empty when it cannot be made. Before a program's first folder of a
// prefix, the folders of that prefix that a test program which died left
// behind (its id names no running process, or names this one, which has
// made none yet) are removed.
std::wstring MakeRunFolder(const std::wstring& prefix);

// A fresh run folder for the end-to-end tests, as an ANSI path that ends
// with a backslash.
std::string MakeRunDirectory();

// Removes every folder MakeRunFolder made.
void EndRunFolders();
