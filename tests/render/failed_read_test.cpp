// Kestrum tests - a screen that cannot be read, provoked for real: the
// process's GDI handle table is filled with pens but for a few free slots,
// enough for the paint's own frame context and bitmap, too few for the
// capture. GetDC(NULL) then gives null, or the screen's copy cannot be made.
// The frame must show the off-screen grey and pick it, no snapshot may be
// held, and the next paint, with room in the table again, reads the screen.
#include <gtest/gtest.h>

#include <vector>

#include "lens/frame.h"
#include "lens/snapshot.h"
#include "render_pictures.h"
#include "tests/support/gdi_table.h"
#include "tests/support/screen.h"
#include "tests/support/test_windows.h"
#include "tests/support/wait.h"

namespace {

const int kLensSize = 160;
const COLORREF kBackdropColor = RGB(40, 170, 90);
// pickedColor before a paint: no paint writes it, so a paint that left it
// alone made no frame.
const COLORREF kUnwritten = RGB(1, 2, 3);
const RECT kBackdropArea = {300, 200, 700, 600};
const LensPoint kLensAt = {400, 300};
// A paint needs a handful of slots; far more than that and the capture has
// long had room.
const int kMostFreeSlots = 32;
const char kBackdropClass[] = "Kestrum Test Backdrop";

int PixelsOtherThan(const Surface& surface, COLORREF color)
{
    int others = 0;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            others += SurfaceColor(surface, x, y) != color;
    return others;
}

// A plain window of one colour on the screen, and a lens window that is
// never shown, so that its source square shows the backdrop, not the lens.
// The paint's body runs into a memory target in place of the window.
struct FailedRead : ::testing::Test {
    HWND backdrop = nullptr;
    HWND lens = nullptr;
    Surface target = {};
    LensSettingsRecord savedSettings = {};

    static void SetUpTestSuite()
    {
        RegisterTestClass(kBackdropClass, DefWindowProcA, 0, CreateSolidBrush(kBackdropColor));
    }

    void SetUp() override
    {
        savedSettings = LensSettings;
        // No overlays, square: a frame of one colour.
        LensSettings = {kLensSize, 8, 0, 0, 0, 0, 0};
        ReleaseSnapshot();
        backdrop = CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_TOPMOST, kBackdropClass, "", WS_POPUP,
                                   kBackdropArea.left, kBackdropArea.top,
                                   kBackdropArea.right - kBackdropArea.left,
                                   kBackdropArea.bottom - kBackdropArea.top, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
        ShowWindow(backdrop, SW_SHOWNOACTIVATE);
        UpdateWindow(backdrop);
        lens = CreateWindowExA(0, kBackdropClass, "", WS_POPUP, kLensAt.x, kLensAt.y, kLensSize,
                               kLensSize, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        target = MakeDibSurface(kLensSize, kLensSize);
    }

    void TearDown() override
    {
        FreeSurface(target);
        DestroyWindow(lens);
        DestroyWindow(backdrop);
        ReleaseSnapshot();
        LensSettings = savedSettings;
    }

    // What the lens's paint does, into the target, its frame white before.
    void Paint()
    {
        PatBlt(target.dc, 0, 0, kLensSize, kLensSize, WHITENESS);
        pickedColor = kUnwritten;
        PresentLensFrame(lens, target.dc);
        GdiFlush();
    }
};

TEST_F(FailedRead, ShowsAndPicksTheGreyHoldsNothingAndTheNextPaintReadsTheScreen)
{
    LensPoint sample = {kLensAt.x + kLensSize / 2, kLensAt.y + kLensSize / 2};
    ASSERT_TRUE(WaitUntil([&] { return ScreenColorAt(sample.x, sample.y) == kBackdropColor; }));
    // Let the platform make whatever it keeps for reading the screen.
    CaptureScreen();
    ReleaseSnapshot();
    int freeWithoutSnapshot = FreeGdiSlots();

    int failedReads = 0;
    bool captured = false;
    for (int freeSlots = 0; freeSlots <= kMostFreeSlots && !captured; ++freeSlots) {
        SCOPED_TRACE(testing::Message() << freeSlots << " free slots");
        ReleaseSnapshot();
        std::vector<HPEN> filler = FillGdiTableBut(freeSlots);
        Paint();
        bool held = ScreenSnapshot.dc != nullptr;
        DeletePens(&filler);
        if (pickedColor == kUnwritten)
            continue;  // not even room for the frame
        captured = held;
        if (held) {
            EXPECT_EQ(kBackdropColor, pickedColor) << "a snapshot without the screen in it";
            EXPECT_EQ(0, PixelsOtherThan(target, kBackdropColor));
            continue;
        }
        ++failedReads;
        EXPECT_EQ(kOffScreenColor, pickedColor) << ColorName(pickedColor);
        EXPECT_EQ(0, PixelsOtherThan(target, kOffScreenColor));
        EXPECT_EQ(nullptr, ScreenSnapshot.bitmap);
        EXPECT_EQ(freeWithoutSnapshot, FreeGdiSlots()) << "objects left by the failed read";

        Paint();
        EXPECT_NE(nullptr, ScreenSnapshot.dc) << "the next paint did not read the screen";
        EXPECT_EQ(kBackdropColor, pickedColor) << ColorName(pickedColor);
        EXPECT_EQ(0, PixelsOtherThan(target, kBackdropColor));
    }
    EXPECT_TRUE(captured) << "no capture with " << kMostFreeSlots << " free slots";
    EXPECT_GT(failedReads, 0) << "no paint had room for its frame but not for the capture";
}

}  // namespace
