// Kestrum end-to-end tests - the harness: starts the backdrop and the real
// Kestrum.exe, reads the screen and the lens window, sends real input and
// reads the clipboard. Every process it starts is ended by
// EndStartedProcesses, which a test's teardown calls.
//
// A typical test (register it with kestrum_add_gtest ... SERIAL, link
// kestrum_e2e):
//   SetUp:    StartBackdrop(BackdropOptions(), &backdrop);
//   test:     StartKestrum(SettingsText(settings).c_str(), &lens);
//             BringToForeground(lens.window); TapKey('Z', CtrlModifier);
//             settings.zoom = 9;
//             WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()),
//                              settings).badBlocks == 0
//   TearDown: EndStartedProcesses();
// Should the test process die, the processes it started die with it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lens/geometry.h"
#include "settings/lens_settings.h"
#include "tests/e2e/backdrop_pattern.h"

// ---------------------------------------------------------------- waiting

// Generous default for anything the tests wait on; the machines are shared.
constexpr DWORD kWaitTimeoutMs = 20000;

// Polls `condition` until it holds or `timeoutMs` has passed, handling the
// calling thread's window messages in between. True when it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kWaitTimeoutMs);

// Handles every message waiting for the calling thread's windows.
void PumpMessages();

// ---------------------------------------------------------------- processes

struct StartedProcess {
    HANDLE process;  // owned by the harness; closed by EndStartedProcesses
    DWORD processId;
    HWND window;     // its top-level window once found, else null
};

// The backdrop: a window over the whole screen showing BackdropColor, with
// an optional patch of one colour. Start it before the lens: it stays below.
struct BackdropOptions {
    bool patch = false;
    RECT patchRect = {};         // screen coordinates
    COLORREF patchColor = kDefaultPatchColor;
    bool scene = false;          // a picture for the eye instead of the pattern
};

// Starts backdrop.exe and waits until its window is up and its pattern is on
// the screen.
bool StartBackdrop(const BackdropOptions& options, StartedProcess* backdrop);

// Has the backdrop paint a patch at `rect` in the patch colour it was
// started with (`patchColor`) and waits until the patch's top-left pixel is
// on the screen, so keep that pixel uncovered.
bool ShowBackdropPatch(const StartedProcess& backdrop, const RECT& rect,
                       COLORREF patchColor = kDefaultPatchColor);

// A fresh empty directory under the temporary directory, removed with its
// files by EndStartedProcesses. Ends with a backslash.
std::string MakeRunDirectory();

// Copies Kestrum.exe into `directory` and, unless `iniText` is null, writes
// `iniText` there as "Brelix.ini".
bool PrepareRunDirectory(const std::string& directory, const char* iniText);

// No show state handed to a new process: it gets the platform's default.
constexpr int kNoShowCommand = -1;

// Starts `directory`\Kestrum.exe, with the show state `showCommand` (an
// SW_ value) if given, and waits for its lens window (class "Brelix
// Window", title "Kestrum", owned by the new process).
bool StartKestrumIn(const std::string& directory, StartedProcess* lens,
                    int showCommand = kNoShowCommand);

// The usual start: a fresh directory, the settings file `iniText` (null:
// none), Kestrum.exe started, its window found and its first frame painted.
// `directory` (may be null) receives the run directory.
bool StartKestrum(const char* iniText, StartedProcess* lens, std::string* directory = nullptr);

// Waits until the lens window shows a painted frame: its thread answers
// messages, nothing of it waits to be painted, and its pixels on the screen
// hold still.
bool WaitForPaintedFrame(HWND lens);

// A visible or hidden top-level window of the process with that class and,
// unless `title` is null, that title: the lens, a popup menu ("#32768"), a
// dialog ("#32770"). Null when there is none (yet).
HWND FindWindowOf(const StartedProcess& process, const char* className, const char* title);

// Polls FindWindowOf until it finds one, the process ends or time is up.
HWND WaitForWindowOf(const StartedProcess& process, const char* className, const char* title,
                     DWORD timeoutMs = kWaitTimeoutMs);

// Waits for the process to end; true with its exit code when it did.
bool WaitForExit(const StartedProcess& process, DWORD* exitCode,
                 DWORD timeoutMs = kWaitTimeoutMs);

// Asks the process's window to close, as the platform's close request does
// (WM_CLOSE), and waits for the process to end; true with its exit code.
bool CloseAndWaitForExit(const StartedProcess& process, DWORD* exitCode);

// True while the process runs.
bool IsRunning(const StartedProcess& process);

// Terminates every process the harness started that still runs, closes
// their handles, releases keys and buttons the harness left down, and
// removes the run directories. Safe to call more than once.
void EndStartedProcesses();

// Hands a process the test started itself (suspended, so that it cannot
// start children first) to the harness: it joins the kill job, and
// EndStartedProcesses ends it and closes the handle.
void AdoptStartedProcess(HANDLE process);

// A Linux path of the build tree as the Wine processes see it (Z: is the
// Linux root).
std::string WindowsPath(const char* unixPath);

// The settings text for a record: section "Setting" and the seven keys.
std::string SettingsText(const LensSettingsRecord& settings);

// The whole content of a file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* content);

// ---------------------------------------------------------------- the lens window

// The window's rectangle in screen coordinates.
RECT WindowRect(HWND hwnd);

// Its left and top, as the lens rules take them.
LensPoint WindowPosition(HWND hwnd);

// The window's region box through GetWindowRgn; false (box untouched) when
// the window has no region.
bool WindowRegionBox(HWND hwnd, RECT* box);

// Whether the window's region is the platform's elliptic region made from
// `box` (window coordinates).
bool WindowRegionIsEllipse(HWND hwnd, const RECT& box);

// Whether the window-relative point lies in the window's region; true
// everywhere in the rectangle when it has none.
bool InWindowRegion(HWND hwnd, int x, int y);

// Moves the window as another program would, without keeping its old
// pixels, so the platform repaints all of it.
void MoveWindowTo(HWND hwnd, int left, int top);

// Marks the whole window for painting and waits until it has been painted.
bool RepaintAndWait(HWND hwnd);

// Makes the window the foreground window and checks that it is.
bool BringToForeground(HWND hwnd);

// A window for a failure message: its class, process and rectangle.
std::string WindowName(HWND window);

// The window that the platform's hit test puts at screen point `at`, for a
// failure message: its top-level window.
std::string HitTestName(POINT at);

// A small window of the test process at `rect`, filled with `color`; it can
// take activation away from the lens. Its class asks for double clicks.
// Destroyed by EndStartedProcesses.
HWND OpenTestWindow(const RECT& rect, COLORREF color);

// ---------------------------------------------------------------- screen pixels

// A rectangle of colours (COLORREF, 0x00BBGGRR) whose top-left lies at
// (left, top) in screen coordinates.
struct ScreenPicture {
    int left;
    int top;
    int width;
    int height;
    std::vector<COLORREF> colors;  // top row first
};

// The rectangle round all monitors, in screen coordinates; with one
// monitor, the screen.
RECT VirtualScreenRect();

// Reads a rectangle of the screen through GetDC(NULL) into a 32-bit DIB;
// what lies beyond all monitors reads black.
ScreenPicture CaptureScreenRect(const RECT& rect);

// The colour at one screen point.
COLORREF ScreenColorAt(int x, int y);

// The whole W x H screen as the backdrop paints it, with an optional patch.
ScreenPicture BackdropPicture(const BackdropOptions& options);

// Colour of screen point (x, y) in `picture`; false outside it.
bool PictureColor(const ScreenPicture& picture, int x, int y, COLORREF* color);

// Copies `part` into `whole` where they overlap, at the same screen place.
void PastePicture(ScreenPicture* whole, const ScreenPicture& part);

// "(r,g,b)" of a colour, for failure messages.
std::string ColorName(COLORREF color);

// ---------------------------------------------------------------- expected frames

// What comparing a frame shown on the screen with the expected one found.
// The expected frame is the tests' model (tests/render/reference_frame.h),
// placed by the hand-worked geometry row for S and Z and drawn with the
// platform's own stretch, lines, arc and text; the shown frame must equal
// it pixel for pixel, colour text included, wherever it is on a monitor
// and inside the window's region. A block is the frame pixels over one
// source pixel's share of the frame.
struct FrameComparison {
    int blocks = 0;        // blocks judged
    int badBlocks = 0;     // blocks with at least one wrong pixel; -1: not judged
                           // (no row for S and Z, or under a 16th of the frame visible)
    int badPixels = 0;
    std::string firstBad;  // where the first wrong pixel is, and its colours
};

// Compares `shown` (the window's S x S rectangle on the screen) with the
// frame that magnifies `snapshot` (a picture whose top-left is the
// screen's) for a lens at `lens` with `settings`. `regionWindow` (may be
// null) is the window whose region bounds the judged pixels.
FrameComparison CompareLensFrame(const ScreenPicture& shown, const ScreenPicture& snapshot,
                                 const LensSettingsRecord& settings, LensPoint lens,
                                 HWND regionWindow);

// Captures the lens window and compares it, at its current place, with the
// magnified `snapshot`, until it matches or `timeoutMs` has passed. Returns
// the last comparison.
FrameComparison WaitForLensFrame(HWND lens, const ScreenPicture& snapshot,
                                 const LensSettingsRecord& settings,
                                 DWORD timeoutMs = kWaitTimeoutMs);

// ---------------------------------------------------------------- input

enum KeyModifier : unsigned {
    NoModifier = 0,
    CtrlModifier = 1,
    ShiftModifier = 2,
    AltModifier = 4,
};

enum MouseButton { LeftButton, RightButton };

// Where the input below goes: SendInput, unless a test program routes it
// elsewhere (tests/realinput: the X server's own test extension). A route
// gets absolute pointer moves scaled as SendInput takes them.
using InputRoute = void (*)(const INPUT* inputs, UINT count);
void RouteInput(InputRoute route);

// Moves the pointer with an absolute SendInput move, on any monitor, and
// checks with GetCursorPos that it arrived, moving it again should the
// platform have put it back elsewhere. A pointer that never arrives is
// reported with what may hold it: the clip rectangle and the foreground.
bool MovePointerTo(int x, int y);

// While `window` is dragged: moves the pointer to `to` and waits until the
// window stands at `expected`. The platform now and then holds a move made
// with SendInput back until the pointer moves again (under Wine 10 as often
// as one wait in five), or hands the window an older pointer event after the
// newer ones: the pointer then goes a pixel aside and back (see
// NudgeUntilFollowed). Should a late pointer event have put the pointer back
// elsewhere, it is moved here again. Real input (a route) is never held
// back. False when the window does not end at `expected`, with `failure`
// saying where it stood.
bool DragPointerTo(HWND window, POINT to, LensPoint expected, LensPoint before,
                   std::string* failure);

// For a move that the platform holds back: the pointer goes a pixel to
// `aside` and back to `at`, then `followed` has `lagMs` to hold. A move that
// brings a held-back one can itself be held back, so this goes on until
// `followed` holds or the harness's wait is over.
bool NudgeUntilFollowed(POINT at, POINT aside, DWORD lagMs,
                        const std::function<bool()>& followed);

// Press and release the button at the place the harness last moved the
// pointer to, each event carrying it (see PressButtonAt).
void PressButton(MouseButton button);
void ReleaseButton(MouseButton button);

// Presses the button with the press carrying its place, as a real mouse's
// does: under Wine a pointer event that the display hands another process
// late moves the platform's pointer back to where that event was, and a
// press sent without a place lands there.
void PressButtonAt(POINT at, MouseButton button);

// Waits until the platform's hit test puts `hwnd` (or a child of it) at
// screen point `at`, so that a press there goes to it; the pointer ends at
// `at`. Wine keeps its stacking in step with the X server's from the
// events each process reads: a pointer event read late, or the exposure of
// the corners a round window leaves bare (taken as its whole box), puts the
// window beneath in front. While the hit test gives another window, the
// pointer goes a pixel aside within `hwnd` and back, so that X tells
// `hwnd`'s process of the pointer and Wine puts `hwnd` in front there.
bool WaitForHitTest(HWND hwnd, POINT at);

// Moves to (x, y), then presses and releases the button there, each event
// carrying its place (see PressButtonAt).
bool ClickAt(int x, int y, MouseButton button);

// Two left clicks at (x, y) within the double-click time.
bool DoubleClickAt(int x, int y);

// Holds the modifiers, presses and releases the key, lets the modifiers go.
void TapKey(WORD virtualKey, unsigned modifiers = NoModifier);

// Holds the modifiers, sends `repeats` key-downs of the key (as when it is
// held and repeats), one key-up, and lets the modifiers go.
void HoldKey(WORD virtualKey, int repeats, unsigned modifiers = NoModifier);

void PressKey(WORD virtualKey);
void ReleaseKey(WORD virtualKey);

// ---------------------------------------------------------------- clipboard

struct ClipboardText {
    std::string text;                   // up to the first zero byte
    std::vector<unsigned char> bytes;   // the whole block
    SIZE_T size = 0;                    // GlobalSize of the block
};

// Reads the CF_TEXT block; false when there is none or the clipboard is
// held by another program.
bool ReadClipboardText(ClipboardText* clipboard);

// Empties the clipboard and places `text` as CF_TEXT.
bool PutClipboardText(const char* text);

// Opens the clipboard from the test process and keeps it open until
// ReleaseClipboard (or EndStartedProcesses).
bool HoldClipboard();
void ReleaseClipboard();

// The clipboard's sequence number: it changes with every change of content.
DWORD ClipboardSequence();
