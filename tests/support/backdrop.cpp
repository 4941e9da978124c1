// Kestrum tests - the backdrop, shared by the tests of one program.
#include "tests/support/backdrop.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/paths.h"
#include "tests/support/wait.h"
#include "tests/support/window_reads.h"

namespace {

const char kBackdropClass[] = "Kestrum Backdrop";

StartedProcess sharedBackdrop;  // the default backdrop, kept from test to test
bool sharedBackdropChanged;     // a patch was shown on it

// Whether a window manager runs on the display: it deals with windows in
// its own time.
bool UnderAWindowManager()
{
    const char* windowManager = std::getenv("KESTRUM_WINDOW_MANAGER");
    return windowManager != nullptr && *windowManager != '\0';
}

// Whether the backdrop may be the shared one. Under a window manager each
// test gets one of its own: the window manager deals with the windows of
// the test before in its own time, and a lens started meanwhile got its
// configure from it late, which undid the lens's first moves (seen under
// openbox with real input: a nudge taken back).
bool MayBeShared(const BackdropOptions& options)
{
    return !options.patch && !options.scene && !UnderAWindowManager();
}

// The backdrop's command line for `options`.
std::string BackdropCommandLine(const BackdropOptions& options)
{
    std::string commandLine = "\"" + WindowsPath(BACKDROP_EXE_PATH) + "\"";
    if (options.patch) {
        char argument[96];
        std::snprintf(argument, sizeof argument, " --color %02X%02X%02X --patch %ld %ld %ld %ld",
                      GetRValue(options.patchColor), GetGValue(options.patchColor),
                      GetBValue(options.patchColor), options.patchRect.left,
                      options.patchRect.top, options.patchRect.right - options.patchRect.left,
                      options.patchRect.bottom - options.patchRect.top);
        commandLine += argument;
    }
    if (options.scene)
        commandLine += " --scene";
    return commandLine;
}

// Whether a few telling pixels of the pattern show: the corners, the
// middle and the patch's corner.
bool PatternShows(const BackdropOptions& options)
{
    ScreenPicture expected = BackdropPicture(options);
    int W = expected.width;
    int H = expected.height;
    POINT probes[] = {{0, 0},         {W - 1, 0}, {0, H - 1}, {W - 1, H - 1},
                      {W / 2, H / 2}, {options.patchRect.left, options.patchRect.top}};
    for (const POINT& probe : probes) {
        COLORREF color;
        if (PictureColor(expected, probe.x, probe.y, &color) &&
            ScreenColorAt(probe.x, probe.y) != color)
            return false;
    }
    return true;
}

// Whether every pixel of the screen shows the default backdrop's pattern:
// nothing of an earlier test's windows is left on it.
bool WholeScreenShowsThePattern()
{
    ScreenPicture screen = CaptureWholeScreen();
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (screen.colors[static_cast<size_t>(y) * screen.width + x] != BackdropColor(x, y))
                return false;
    return true;
}

// Waits until the foreground window has stayed the same a few looks in a
// row: an activation that an earlier test's end set going (a window manager
// hands it on in its own time) is over before a lens starts.
bool WaitForSteadyForeground()
{
    const int kSteadyLooks = 5;
    HWND last = GetForegroundWindow();
    int sameLooks = 0;
    return WaitUntil([&] {
        HWND now = GetForegroundWindow();
        sameLooks = now == last ? sameLooks + 1 : 0;
        last = now;
        return sameLooks >= kSteadyLooks;
    });
}

// The shared backdrop, kept from an earlier test, ready for this one:
// painted afresh all over, the activation settled. It is not activated
// anew: under a window manager that activation would come in its own time,
// perhaps after the lens the test starts next, and take the keyboard from
// it.
bool ReadySharedBackdrop()
{
    InvalidateRect(sharedBackdrop.window, nullptr, FALSE);
    return WaitUntil([] {
               return AnswersMessages(sharedBackdrop.window) && !PaintPending(sharedBackdrop.window);
           }) &&
           WaitUntil(WholeScreenShowsThePattern) && WaitForSteadyForeground();
}

// Starts a backdrop of its own and waits until its picture shows.
bool StartNewBackdrop(const BackdropOptions& options, StartedProcess* backdrop)
{
    if (!StartProgram(BackdropCommandLine(options), nullptr, backdrop) ||
        (backdrop->window = WaitForWindowOf(*backdrop, kBackdropClass, nullptr)) == nullptr)
        return false;
    // The backdrop's own activation must be over before a lens takes it:
    // coming late, it would leave the lens inactive and eat a press on it.
    if (!WaitUntil([&] { return GetForegroundWindow() == backdrop->window; }))
        return false;
    if (options.scene)
        return WaitUntil([&] {
            return AnswersMessages(backdrop->window) && !PaintPending(backdrop->window);
        }) && WaitForStillPicture(backdrop->window, kWaitTimeoutMs);
    return WaitUntil([&] { return PatternShows(options); });
}

}  // namespace

bool StartBackdrop(const BackdropOptions& options, StartedProcess* backdrop)
{
    bool shared = sharedBackdrop.process != nullptr && IsRunning(sharedBackdrop);
    if (MayBeShared(options) && shared && !sharedBackdropChanged) {
        *backdrop = sharedBackdrop;
        return ReadySharedBackdrop();
    }
    if (sharedBackdrop.process != nullptr)
        EndKeptProcess(sharedBackdrop);
    sharedBackdrop = {};
    if (!StartNewBackdrop(options, backdrop))
        return false;
    if (MayBeShared(options)) {
        KeepPastTheTest(*backdrop);
        sharedBackdrop = *backdrop;
        sharedBackdropChanged = false;
    }
    return true;
}

bool ShowBackdropPatch(const StartedProcess& backdrop, const RECT& rect, COLORREF patchColor)
{
    if (backdrop.processId == sharedBackdrop.processId)
        sharedBackdropChanged = true;
    WPARAM place = MAKEWPARAM(rect.left, rect.top);
    LPARAM size = MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(backdrop.window, kBackdropPatchMessage, place, size, SMTO_ABORTIFHUNG,
                             kWaitTimeoutMs, &result))
        return false;
    return WaitUntil([&] { return ScreenColorAt(rect.left, rect.top) == patchColor; });
}

ScreenPicture BackdropPicture(const BackdropOptions& options)
{
    int W = GetSystemMetrics(SM_CXSCREEN);
    int H = GetSystemMetrics(SM_CYSCREEN);
    ScreenPicture picture = {0, 0, W, H, std::vector<COLORREF>(static_cast<size_t>(W) * H)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            picture.colors[static_cast<size_t>(y) * W + x] = BackdropColor(x, y);
    if (options.patch) {
        const RECT& patch = options.patchRect;
        for (int y = patch.top; y < patch.bottom; ++y)
            for (int x = patch.left; x < patch.right; ++x)
                if (x >= 0 && y >= 0 && x < W && y < H)
                    picture.colors[static_cast<size_t>(y) * W + x] = options.patchColor;
    }
    return picture;
}
