// Kestrum benchmark - how long a start takes: from creating the process to
// its first frame on the screen, the median of 20 starts, beside the same
// time for its floor, a program that reads the screen into a new bitmap, as
// the lens must before its window appears, and then shows a plain window,
// and for the plain window alone; the three start in turn.
// Prints `bench start-WxH ms M`, `bench start-WxH floor-ratio R` and
// `bench start-WxH plain-window-ratio P`.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/start_probe.h"
#include "bench/timing.h"
#include "tests/support/test_support.h"

namespace {

const int kStarts = 20;

// Starts `executable` with `arguments` in `directory` and times it until the probe point
// shows `color`; ends the process and waits until the colour has gone.
// Negative when the colour never showed.
double TimeOneStart(const std::string& executable, const char* arguments,
                    const std::string& directory, POINT probe, COLORREF color)
{
    std::string commandLine = "\"" + executable + "\"" + arguments;
    StartedProcess started = {};
    LONGLONG begin = Now();
    if (!StartProgram(commandLine, directory.c_str(), &started))
        return -1;
    bool appeared = WaitUntil([&] { return ScreenColorAt(probe.x, probe.y) == color; });
    LONGLONG shown = Now();
    DWORD exitCode;
    TerminateProcess(started.process, 0);
    WaitForExit(started, &exitCode);
    WaitUntil([&] { return ScreenColorAt(probe.x, probe.y) != color; });
    return appeared ? Milliseconds(shown - begin) : -1;
}

// A program to start and what it shows at the probe point once it is up.
struct Started {
    std::string executable;
    const char* arguments;  // after the program's name: empty or " --capture"
    COLORREF color;
    std::vector<double> times;
};

// kStarts timed starts of each program, the two taking turns so that both
// meet the machine's load alike, after one untimed start of each, which
// makes the settings file and warms the caches; false when any start failed.
bool TimeStartsInTurn(Started* programs, int count, const std::string& directory, POINT probe)
{
    for (int i = 0; i <= kStarts; ++i)
        for (int p = 0; p < count; ++p) {
            double time = TimeOneStart(programs[p].executable, programs[p].arguments, directory,
                                       probe, programs[p].color);
            if (time < 0)
                return false;
            if (i > 0)
                programs[p].times.push_back(time);
        }
    return true;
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
    // The floor reads the screen before its window appears, as the lens
    // must; the bare plain window is shown for comparison.
    std::string plainWindow = WindowsPath(PLAIN_WINDOW_EXE_PATH);
    Started programs[3] = {{directory + "Kestrum.exe", "", kCrosshairColor, {}},
                           {plainWindow, " --capture", kPlainWindowColor, {}},
                           {plainWindow, "", kPlainWindowColor, {}}};
    bool timed = TimeStartsInTurn(programs, 3, directory, probe);
    EndTestSession();
    if (!timed) {
        std::printf("a start showed no first frame within %lu ms\n", kWaitTimeoutMs);
        return 1;
    }
    double lens = Median(programs[0].times);
    double floor = Median(programs[1].times);
    double plain = Median(programs[2].times);
    std::printf("Start, screen %d x %d: process created to first frame on the screen,\n"
                "median of %d starts each, in turn: Kestrum %.1f ms; the floor, a plain\n"
                "window shown after reading the screen into a new bitmap, %.1f ms; the\n"
                "plain window alone %.1f ms.\n\n",
                W, H, kStarts, lens, floor, plain);
    std::printf("bench start-%dx%d ms %.1f\n", W, H, lens);
    std::printf("bench start-%dx%d floor-ratio %.2f\n", W, H, lens / floor);
    std::printf("bench start-%dx%d plain-window-ratio %.2f\n", W, H, lens / plain);
    return 0;
}
