// Kestrum tests - the settings probe run from a directory of the test's
// choosing.
#include "tests/settings/probe_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/support/paths.h"

namespace {

// How long the probe may take to answer; generous, the machines are shared.
const DWORD kProbeTimeoutMs = 30000;

// Nulling the handle makes a second call harmless, which FinishProbe relies on when a test has
// already finished the probe before TearDown.
void CloseIfOpen(HANDLE* handle)
{
    if (*handle != nullptr) {
        CloseHandle(*handle);
        *handle = nullptr;
    }
}

// Takes one line from what the probe has sent, waiting for more as needed.
bool ReadProbeLine(ProbeRun* run, std::string* line)
{
    // The deadline covers the whole line, however many chunks it arrives in.
    DWORD deadline = GetTickCount() + kProbeTimeoutMs;
    for (;;) {
        // Buffered text is searched before the pipe is touched, so a line that arrived together
        // with an earlier one is still returned after the probe exits.
        size_t end = run->unread.find('\n');
        if (end != std::string::npos) {
            *line = run->unread.substr(0, end);
            if (!line->empty() && line->back() == '\r')
                line->pop_back();
            run->unread.erase(0, end + 1);
            return true;
        }
        DWORD available = 0;
        // ReadFile on an empty pipe would block with no time limit, so the pipe is only peeked at
        // until bytes are there.
        if (!PeekNamedPipe(run->output, nullptr, 0, nullptr, &available, nullptr))
            return false;  // the probe has exited and its end is closed
        if (available == 0) {
            // The signed difference survives the tick counter's wrap to zero: with a deadline of
            // 0x10 and a count of 0xFFFFFFF0 it is -32, so waiting goes on.
            if (static_cast<LONG>(GetTickCount() - deadline) > 0)
                return false;
            Sleep(1);
            continue;
        }
        char chunk[512];
        DWORD got = 0;
        DWORD wanted = available < sizeof chunk ? available : sizeof chunk;
        if (!ReadFile(run->output, chunk, wanted, &got, nullptr))
            return false;
        run->unread.append(chunk, got);
    }
}

}  // namespace

// Each kept line ends in a single "\n", whatever its ending was: "a\r\n\r\nb" gives "a\nb\n".
std::string JoinedLines(const std::string& text)
{
    std::string joined;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            joined += line + "\n";
        start = end + 1;
    }
    return joined;
}

bool CopyProbeTo(const std::wstring& exePath)
{
    // FALSE lets the copy replace an earlier one, as tests that start the probe twice in one
    // directory need.
    return CopyFileW(Extended(WideWindowsPath(KESTRUM_SETTINGS_PROBE)).c_str(),
                     Extended(exePath).c_str(), FALSE) != 0;
}

// An earlier probe must be finished first, because its handles in `run` are overwritten without
// being closed.
bool StartProbe(const std::wstring& exePath, ProbeRun* run, DWORD* error)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    if (!CreatePipe(&childInput, &run->input, &inherit, 0)) {
        *error = GetLastError();
        return false;
    }
    if (!CreatePipe(&run->output, &childOutput, &inherit, 0)) {
        *error = GetLastError();
        CloseHandle(childInput);
        CloseIfOpen(&run->input);
        return false;
    }
    // If the probe inherited the test's end of its own input, closing that end in FinishProbe
    // would not end the input.
    SetHandleInformation(run->input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(run->output, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = childOutput;
    // The quotes keep a path with spaces together as one argument.
    std::wstring commandLine = L"\"" + exePath + L"\"";
    PROCESS_INFORMATION started = {};
    BOOL ok = CreateProcessW(exePath.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                             CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started);
    *error = ok ? 0 : GetLastError();
    // While the test still held the probe's output end, PeekNamedPipe would not fail after the
    // probe exits.
    CloseHandle(childInput);
    CloseHandle(childOutput);
    if (!ok) {
        CloseIfOpen(&run->input);
        CloseIfOpen(&run->output);
        return false;
    }
    CloseHandle(started.hThread);
    run->process = started.hProcess;
    run->unread.clear();
    return true;
}

bool ReadLoadResult(ProbeRun* run, LoadResult* result)
{
    std::string values;
    // The values come first, then the path, which may be an empty line. A failure further down
    // leaves `settingsPath` already replaced.
    if (!ReadProbeLine(run, &values) || !ReadProbeLine(run, &result->settingsPath))
        return false;
    LensSettingsRecord& s = result->settings;
    int fields[7];
    if (std::sscanf(values.c_str(), "%d %d %d %d %d %d %d", &fields[0], &fields[1], &fields[2],
                    &fields[3], &fields[4], &fields[5], &fields[6]) != 7)
        return false;
    s = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
    return true;
}

bool ReloadZoomInProbe(ProbeRun* run, int32_t* zoom)
{
    DWORD written = 0;
    if (!WriteFile(run->input, "reload\n", 7, &written, nullptr) || written != 7)
        return false;
    std::string line;
    if (!ReadProbeLine(run, &line))
        return false;
    char* end = nullptr;
    long value = std::strtol(line.c_str(), &end, 10);
    // strtol also stops at the terminating zero for an empty line, which would otherwise pass as
    // zoom 0.
    if (line.empty() || *end != '\0')
        return false;
    *zoom = static_cast<int32_t>(value);
    return true;
}

int FinishProbe(ProbeRun* run)
{
    if (run->process == nullptr)
        return -1;
    // This must precede the wait: a probe reading its input sees the end only once this handle is
    // closed.
    CloseIfOpen(&run->input);
    int code = -1;
    if (WaitForSingleObject(run->process, kProbeTimeoutMs) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        if (GetExitCodeProcess(run->process, &exitCode))
            code = static_cast<int>(exitCode);
    } else {
        TerminateProcess(run->process, 1);
        // Termination is only requested above; this waits for it to complete. The result stays -1,
        // not the 1 passed there.
        WaitForSingleObject(run->process, kProbeTimeoutMs);
    }
    CloseIfOpen(&run->process);
    CloseIfOpen(&run->output);
    return code;
}
