// Kestrum benchmark - how long a start takes: from creating the process to
// its first frame on the screen, the median of 20 starts, beside the same
// time for a program that only shows a plain window, its floor.
// Prints `bench start-WxH ms M` and `bench start-WxH floor-ratio R`.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/start_probe.h"
#include "tests/e2e/dpi_aware.h"
#include "tests/e2e/harness.h"

namespace {

const int kStarts = 20;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

// Starts `executable` in `directory` and times it until the probe point
// shows `color`; ends the process and waits until the colour has gone.
// Negative when the colour never showed.
double TimeOneStart(const std::string& executable, const std::string& directory, POINT probe,
                    COLORREF color)
{
    std::string commandLine = "\"" + executable + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    LARGE_INTEGER begin, shown;
    QueryPerformanceCounter(&begin);
    if (!CreateProcessA(executable.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        directory.c_str(), &startup, &process))
        return -1;
    bool appeared = WaitUntil([&] { return ScreenColorAt(probe.x, probe.y) == color; });
    QueryPerformanceCounter(&shown);
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, kWaitTimeoutMs);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    WaitUntil([&] { return ScreenColorAt(probe.x, probe.y) != color; });
    return appeared ? Milliseconds(begin, shown) : -1;
}

// The median of kStarts timed starts after one untimed one, which makes the
// settings file and warms the caches; negative when any start failed.
double MedianStart(const std::string& executable, const std::string& directory, POINT probe,
                   COLORREF color)
{
    if (TimeOneStart(executable, directory, probe, color) < 0)
        return -1;
    std::vector<double> times;
    for (int i = 0; i < kStarts; ++i) {
        double time = TimeOneStart(executable, directory, probe, color);
        if (time < 0)
            return -1;
        times.push_back(time);
    }
    std::sort(times.begin(), times.end());
    return (times[kStarts / 2 - 1] + times[kStarts / 2]) / 2;
}

}  // namespace

int main()
{
    DeclareDpiAware();
    int W = GetSystemMetrics(SM_CXSCREEN);
    int H = GetSystemMetrics(SM_CYSCREEN);
    POINT probe = StartProbePoint(W, H);
    std::string directory = MakeRunDirectory();
    if (!PrepareRunDirectory(directory, nullptr)) {
        std::printf("Kestrum.exe could not be copied to %s\n", directory.c_str());
        return 1;
    }
    double lens = MedianStart(directory + "Kestrum.exe", directory, probe, kCrosshairColor);
    double plain = MedianStart(WindowsPath(PLAIN_WINDOW_EXE_PATH), directory, probe,
                               kPlainWindowColor);
    EndStartedProcesses();
    if (lens < 0 || plain < 0) {
        std::printf("a start showed no first frame within %lu ms\n", kWaitTimeoutMs);
        return 1;
    }
    std::printf("Start, screen %d x %d: process created to first frame on the screen,\n"
                "median of %d starts: Kestrum %.1f ms, a plain window %.1f ms.\n\n",
                W, H, kStarts, lens, plain);
    std::printf("bench start-%dx%d ms %.1f\n", W, H, lens);
    std::printf("bench start-%dx%d floor-ratio %.2f\n", W, H, lens / plain);
    return 0;
}
