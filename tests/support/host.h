// Kestrum tests - the host's own programs, for what Wine alone cannot do:
// remove what Wine cannot see, make a name that Wine cannot create.
#pragma once

#include <string>

// Starts a host program (Wine runs a host executable named by its host
// path). Wine splits the command line as Windows does: double quotes group,
// single quotes do not. Neither its end nor its exit code comes through
// Wine, so the caller watches for the program's effect.
bool StartHostCommand(const std::string& commandLine);

// Runs the shell command `command` on the host path of `path` and waits
// until it has ended (a marker file it makes beside the path once done).
bool RunHostShell(const char* command, const std::wstring& path);

// Makes `path` a host symbolic link into a directory that does not exist,
// so that the platform refuses to create a file there (the path is not
// found) and lists nothing of that name; false where it cannot (no Wine, no
// ln). Wine runs as root here, and no attribute or right stops it; unlike a
// lock on the directory, such a link never stops the build tree's removal.
// The test's session removes the link again.
bool BlockName(const std::wstring& path);
