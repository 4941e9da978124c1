// Kestrum tests - paths: those the build names, as Wine's programs see them;
// Windows paths of any length; the host's own paths behind them.
#pragma once

#include <string>

// A path that the build names as the Windows programs see it: a host path
// (the build's, under Wine, where the host's root is Z:) turned into
// Z:\..., a Windows path left as it is.
std::string WindowsPath(const char* builtPath);
std::wstring WideWindowsPath(const char* builtPath);

// ANSI text as UTF-16; empty when it cannot be converted.
std::wstring Widened(const std::string& text);

// `path` in the ANSI code page; `exact`, when given, is set false when some
// character has no faithful form there.
std::string AnsiPath(const std::wstring& path, bool* exact = nullptr);

// The \\?\ form of a full path, which the wide file functions take at any
// length.
std::wstring Extended(const std::wstring& path);

// `a` + "\" + `b`.
std::wstring Child(const std::wstring& a, const std::wstring& b);

// The directory above; unchanged at a drive's root.
std::wstring Parent(const std::wstring& path);

// The Windows directory and the temporary directory (with its trailing
// backslash); empty when the platform does not say.
std::wstring WindowsDirectory();
std::wstring TempDirectory();

// The host's path of a Windows path, through Wine's own export; empty
// elsewhere.
std::string HostPathOf(const std::wstring& path);

// Whether a host path is neither empty nor holds a character that would
// need more than quotes around it in a command line or a shell command.
bool IsQuotable(const std::string& hostPath);
