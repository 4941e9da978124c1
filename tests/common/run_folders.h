// Kestrum tests - the folders that test processes make under the temporary
// directory, and the host commands that reach what Wine alone cannot.
#pragma once

#include <string>

// The host's path of a Windows path, through Wine's own export; empty
// elsewhere.
std::string HostPathOf(const std::wstring& path);

// Whether a host path is neither empty nor holds a character that would
// need more than quotes around it in a command line or a shell command.
bool IsQuotable(const std::string& hostPath);

// Starts a host program (Wine runs a host executable named by its host
// path). Wine splits the command line as Windows does: double quotes group,
// single quotes do not. Neither its end nor its exit code comes through
// Wine, so the caller watches for the program's effect.
bool StartHostCommand(const std::string& commandLine);

// Once per process, before its first folder "PREFIX-PID-N" in the temporary
// directory: removes the folders of that prefix that a test process which
// died left behind (its id names no running process, or names this one,
// which has made none yet), and waits until they are gone.
void SweepStaleRunFolders(const std::wstring& prefix);
