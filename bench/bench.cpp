// Kestrum benchmark - what one lens frame and one screen capture cost, each
// against a plain copy of the same pixels, and the memory they hold.
// Prints a table, then one `bench <case> ...` line per figure for scripts.
#include <windows.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "bench/timing.h"
#include "lens/color_text.h"
#include "lens/frame.h"
#include "lens/geometry.h"
#include "lens/platform_stretch.h"
#include "lens/snapshot.h"
#include "tests/frame_model/reference_frame.h"
#include "tests/support/surface.h"

namespace {

const int kWarmUpRuns = 5;
const int kComposeRuns = 200;
const int kPlainCopyRuns = 1000;
const int kCaptureRuns = 40;

long BitmapBytes(HBITMAP bitmap)
{
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    return static_cast<long>(info.bmWidthBytes) * info.bmHeight;
}

long ScreenBitmapBytes(int width, int height)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    long bytes = BitmapBytes(bitmap);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
    return bytes;
}

struct Row {
    char name[32];
    int runs;
    double median;
    double floor;     // timed in turn with the median
    double straight;  // compose rows only (0 otherwise): the straightforward composition
    double stretch;   // compose rows only: measuring the platform's stretch
    double plain;
};

// The least any paint must do: make the frame context and bitmap as the
// paint does, write every frame pixel once, draw the colour text, present
// the frame with one BitBlt, and free everything.
void PaintFloor(HDC target, int S)
{
    Surface frame = MakeDibSurface(S, S);
    for (int i = 0; i < S * S; ++i)
        frame.bits[i] = 0x00336699;
    SetBkMode(frame.dc, TRANSPARENT);
    SetTextColor(frame.dc, RGB(255, 0, 0));
    char text[kColorTextSize];
    int length = FormatColorText(RGB(255, 255, 255), text);
    LensBox box = ColorTextBox(S);
    RECT rect = {box.left, box.top, box.right, box.bottom};
    DrawTextA(frame.dc, text, length, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    BitBlt(target, 0, 0, S, S, frame.dc, 0, 0, SRCCOPY);
    FreeSurface(frame);
}

// The straightforward composition, one GDI call per step (the tests'
// reference), made and presented as a paint would: the figure before the
// one-pass frame.
void PaintStraightforward(HDC target, LensPoint lens)
{
    int S = LensSettings.size;
    HDC frame = CreateCompatibleDC(target);
    HBITMAP frameBitmap = CreateCompatibleBitmap(target, S, S);
    HGDIOBJ priorBitmap = SelectObject(frame, frameBitmap);
    ReferencePens pens = {CreatePen(PS_SOLID, 1, RGB(192, 192, 192)),
                          CreatePen(PS_SOLID, 1, RGB(255, 0, 0))};
    PixelPicture snapshot = SnapshotSource();
    ComposeReferenceFrame(frame, {ScreenSnapshot.dc, snapshot.width, snapshot.height}, lens,
                          LensSettings, pens);
    BitBlt(target, 0, 0, S, S, frame, 0, 0, SRCCOPY);
    SelectObject(frame, priorBitmap);
    DeleteObject(frameBitmap);
    DeleteObject(pens.grey);
    DeleteObject(pens.red);
    DeleteDC(frame);
}

// What one measurement of StretchBlt's mapping costs, in a frame of its own
// made once; a paint measures only when S or the zoom has changed.
double MeasureStretchMicroseconds(int S, int Z)
{
    Surface frame = MakeDibSurface(S, S);
    StretchMapping stretch = {};
    double median = MedianMicroseconds(kWarmUpRuns, kComposeRuns, [&] {
        MeasurePlatformStretch(frame.dc, frame.bits, S, S / Z, &stretch);
    });
    FreeSurface(frame);
    return median;
}

// A hidden window gives the lens position to the paint's body, as the lens
// window does; the frame is presented onto a memory target.
Row ComposeRow(const char* suffix, int S, int Z, LensPoint lens)
{
    Row row = {};
    std::snprintf(row.name, sizeof row.name, "compose-%d-%d%s", S, Z, suffix);
    row.runs = kComposeRuns;
    // Every overlay on: the round edge, the grid, the crosshair, the text.
    LensSettings = {S, Z, 1, 1, 1, 1, 1};
    HWND window = CreateWindowExA(0, "Kestrum Bench", "", WS_POPUP, lens.x, lens.y, S, S,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    Surface target = MakeScreenFormatSurface(S, S);
    Surface other = MakeScreenFormatSurface(S, S);
    PairedMedians(
        kWarmUpRuns, row.runs, [&] { PresentLensFrame(window, target.dc); },
        [&] { PaintFloor(target.dc, S); }, &row.median, &row.floor);
    row.straight = MedianMicroseconds(kWarmUpRuns, row.runs,
                                      [&] { PaintStraightforward(target.dc, lens); });
    row.stretch = MeasureStretchMicroseconds(S, Z);
    row.plain = MedianMicroseconds(kWarmUpRuns, kPlainCopyRuns,
                                   [&] { BitBlt(target.dc, 0, 0, S, S, other.dc, 0, 0, SRCCOPY); });
    FreeSurface(other);
    FreeSurface(target);
    DestroyWindow(window);
    return row;
}

Row CaptureRow(int W, int H)
{
    Row row = {"capture", kCaptureRuns, 0, 0, 0, 0, 0};
    ReleaseSnapshot();
    PairedMedians(
        kWarmUpRuns, row.runs,
        [] {
            CaptureScreen();
            ReleaseSnapshot();
        },
        [&] {
            Surface copy = CopyScreenToNewSurface(W, H);
            FreeSurface(copy);
        },
        &row.median, &row.floor);
    Surface copy = MakeScreenFormatSurface(W, H);
    HDC screen = GetDC(nullptr);
    row.plain = MedianMicroseconds(kWarmUpRuns, row.runs,
                                   [&] { BitBlt(copy.dc, 0, 0, W, H, screen, 0, 0, SRCCOPY); });
    ReleaseDC(nullptr, screen);
    FreeSurface(copy);
    return row;
}

void RegisterBenchClass()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "Kestrum Bench";
    RegisterClassA(&windowClass);
}

}  // namespace

int main()
{
    int W = GetSystemMetrics(SM_CXSCREEN);
    int H = GetSystemMetrics(SM_CYSCREEN);
    RegisterBenchClass();
    LensSettings = kBuiltInSettings;
    // Every paint but the first reuses the snapshot; so do the frames here.
    CaptureScreen();
    long snapshotBytes = BitmapBytes(ScreenSnapshot.bitmap);

    std::vector<Row> rows;
    const int sizes[][2] = {{160, 8}, {101, 5}, {600, 2}, {600, 60}};
    for (const auto& size : sizes)
        rows.push_back(ComposeRow("", size[0], size[1], StartPosition(size[0], W, H)));
    // Over the top-left corner: the square goes through the off-screen tile.
    rows.push_back(ComposeRow("-corner", 160, 8, {-76, -76}));
    ReleaseSnapshot();
    rows.push_back(CaptureRow(W, H));

    struct Memory {
        char name[32];
        long bytes;
    };
    std::vector<Memory> memory = {{"snapshot", snapshotBytes}};
    for (int S : {160, 101, 600}) {
        Memory frame = {};
        std::snprintf(frame.name, sizeof frame.name, "frame-%d", S);
        frame.bytes = ScreenBitmapBytes(S, S);
        memory.push_back(frame);
    }

    std::printf("Kestrum benchmark, screen %d x %d; medians in microseconds.\n", W, H);
    std::printf("Compose rows: the paint's whole body, every overlay on (round edge,\n"
                "grid, crosshair, colour text); straight: the same frame composed the\n"
                "straightforward way, one GDI call per step (before); floor: make the\n"
                "frame as the paint does, write each pixel once, draw the text, present,\n"
                "free; stretch: asking StretchBlt once where the source pixels go, which\n"
                "a paint does only when S or the zoom changed; plain: one S x S BitBlt\n"
                "between memory contexts. Capture: CaptureScreen + ReleaseSnapshot;\n"
                "floor: make a 32-bit W x H bitmap and its context, one BitBlt from the\n"
                "screen into it, free; plain: that BitBlt alone, into a bitmap made once.\n"
                "Each row's median and floor are timed call by call in turn.\n\n");
    std::printf("%-22s %5s %10s %10s %9s %10s %9s %12s %12s %7s\n", "case", "runs", "median us",
                "straight", "floor us", "stretch us", "plain us", "floor-ratio", "straight/fl",
                "ratio");
    for (const Row& row : rows) {
        std::printf("%-22s %5d %10.1f ", row.name, row.runs, row.median);
        if (row.straight > 0)
            std::printf("%10.1f %9.1f %10.1f %9.1f %12.2f %12.2f", row.straight, row.floor,
                        row.stretch, row.plain, row.median / row.floor, row.straight / row.floor);
        else
            std::printf("%10s %9.1f %10s %9.1f %12.2f %12s", "-", row.floor, "-", row.plain,
                        row.median / row.floor, "-");
        std::printf(" %7.1f\n", row.median / row.plain);
    }
    std::printf("\n%-22s %12s\n", "memory", "bytes");
    for (const Memory& item : memory)
        std::printf("%-22s %12ld\n", item.name, item.bytes);
    std::printf("\n");
    for (const Row& row : rows) {
        std::printf("bench %s ratio %.1f\n", row.name, row.median / row.plain);
        std::printf("bench %s floor-ratio %.2f\n", row.name, row.median / row.floor);
        if (row.straight > 0) {
            std::printf("bench %s straightforward-floor-ratio %.2f\n", row.name,
                        row.straight / row.floor);
            std::printf("bench %s stretch-plain-ratio %.2f\n", row.name, row.stretch / row.plain);
        }
    }
    for (const Memory& item : memory)
        std::printf("bench %s bytes %ld\n", item.name, item.bytes);
    return 0;
}
