// Kestrum tests - the folders a test makes under the temporary directory
// for the programs it starts, removed when the test's session ends.
#pragma once

#include <string>

// A fresh empty folder "PREFIX-PID-N" in the temporary directory (no
// trailing backslash), which the test's session removes with everything in
// it;
// empty when it cannot be made. Before a program's first folder of a
// prefix, the folders of that prefix that a test program which died left
// behind (its id names no running process, or names this one, which has
// made none yet) are removed.
std::wstring MakeRunFolder(const std::wstring& prefix);

// A fresh run folder for the end-to-end tests, as an ANSI path that ends
// with a backslash.
std::string MakeRunDirectory();
