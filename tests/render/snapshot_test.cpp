// Kestrum tests - the screen snapshot's lifecycle with real windows on the
// real screen: capture at the first paint, reuse, release, recapture, no GDI
// objects left behind. The lens window is the program's own procedure on
// a window of the test.
#include <gtest/gtest.h>

#include <vector>

#include "lens/frame.h"
#include "lens/snapshot.h"
#include "render_pictures.h"
#include "shell/window.h"
#include "tests/support/gdi_table.h"
#include "tests/support/test_windows.h"
#include "tests/support/wait.h"

namespace {

const int kScreenWidth = 1024;
const int kScreenHeight = 768;
const int kLensSize = 160;
const int kLensZoom = 8;
// The pattern window covers the middle of the screen, not all of it: Wine
// takes two seconds to destroy a window that fills the screen.
const RECT kPatternArea = {256, 192, 768, 576};
const char kPatternClass[] = "Kestrum Test Pattern";
const char kLensClass[] = "Kestrum Test Lens";

// The two screen contents a test switches between, and the one shown.
Surface patterns[2];
int shownPattern;

LRESULT CALLBACK PatternWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return 1;
    if (message != WM_PAINT)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    BitBlt(dc, 0, 0, kPatternArea.right - kPatternArea.left,
           kPatternArea.bottom - kPatternArea.top, patterns[shownPattern].dc, kPatternArea.left,
           kPatternArea.top, SRCCOPY);
    EndPaint(hwnd, &ps);
    return 0;
}

// Copies the screen rectangle at (left, top), as large as `into`, into it.
void ReadScreen(Surface& into, int left, int top)
{
    HDC screen = GetDC(nullptr);
    BitBlt(into.dc, 0, 0, into.width, into.height, screen, left, top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    GdiFlush();
}

// A window showing one of two patterns, and above it a lens
// window whose visible part is only its top quarter, so the source square
// under its centre shows the pattern, not the lens's own frame.
struct SnapshotLifecycle : ::testing::Test {
    HWND patternWindow = nullptr;
    HWND lens = nullptr;
    LensSettingsRecord savedSettings = {};

    static void SetUpTestSuite()
    {
        for (int variant = 0; variant < 2; ++variant) {
            patterns[variant] = MakeDibSurface(kScreenWidth, kScreenHeight);
            FillWithPattern(patterns[variant], variant);
        }
        RegisterTestClass(kPatternClass, PatternWndProc);
        RegisterTestClass(kLensClass, LensWndProc);
    }

    static void TearDownTestSuite()
    {
        for (Surface& pattern : patterns)
            FreeSurface(pattern);
    }

    void SetUp() override
    {
        savedSettings = LensSettings;
        LensSettings = {kLensSize, kLensZoom, 0, 1, 0, 0, 0};
        ReleaseSnapshot();
        shownPattern = 0;
        patternWindow = CreateWindowExA(
            WS_EX_NOACTIVATE, kPatternClass, "", WS_POPUP, kPatternArea.left, kPatternArea.top,
            kPatternArea.right - kPatternArea.left, kPatternArea.bottom - kPatternArea.top,
            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ShowWindow(patternWindow, SW_SHOWNOACTIVATE);
        UpdateWindow(patternWindow);
    }

    void TearDown() override
    {
        if (lens != nullptr)
            DestroyWindow(lens);
        DestroyWindow(patternWindow);
        PumpMessages();
        ReleaseSnapshot();
        LensSettings = savedSettings;
    }

    void ShowPattern(int variant)
    {
        shownPattern = variant;
        InvalidateRect(patternWindow, nullptr, FALSE);
        UpdateWindow(patternWindow);
    }

    // Whether the screen shows pattern `variant` over the lens's source
    // square at `at`.
    static bool ScreenShowsPattern(int variant, LensPoint at)
    {
        int n = kLensSize / kLensZoom;
        int m = (kLensSize - n) / 2;
        Surface seen = MakeDibSurface(n, n);
        ReadScreen(seen, at.x + m, at.y + m);
        bool same = true;
        for (int y = 0; y < n && same; ++y)
            for (int x = 0; x < n && same; ++x)
                same = SurfaceColor(seen, x, y) == PatternColor(at.x + m + x, at.y + m + y, variant);
        FreeSurface(seen);
        return same;
    }

    // Whether `area` of the lens at `at` (frame coordinates, by default its
    // visible top quarter) shows the magnified pattern `variant`: 8 x 8
    // blocks of the source square.
    static bool LensShowsPattern(int variant, LensPoint at,
                                 RECT area = {0, 0, kLensSize, kLensSize / 4})
    {
        int n = kLensSize / kLensZoom;
        int m = (kLensSize - n) / 2;
        Surface seen = MakeDibSurface(area.right - area.left, area.bottom - area.top);
        ReadScreen(seen, at.x + area.left, at.y + area.top);
        bool same = true;
        for (int y = area.top; y < area.bottom && same; ++y)
            for (int x = area.left; x < area.right && same; ++x)
                same = SurfaceColor(seen, x - area.left, y - area.top) ==
                       PatternColor(at.x + m + x / kLensZoom, at.y + m + y / kLensZoom, variant);
        FreeSurface(seen);
        return same;
    }

    // Creates and shows the lens window at `at`; showing it paints it. It
    // is not activated: the tests send its activation messages themselves,
    // and Wine takes two seconds to destroy an active window.
    void ShowLens(LensPoint at)
    {
        lens = CreateWindowExA(WS_EX_TOPMOST, kLensClass, "", WS_POPUP, at.x, at.y, kLensSize,
                               kLensSize, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetWindowRgn(lens, CreateRectRgn(0, 0, kLensSize, kLensSize / 4), FALSE);
        ShowWindow(lens, SW_SHOWNOACTIVATE);
        UpdateWindow(lens);
    }

    void RepaintLens()
    {
        InvalidateRect(lens, nullptr, FALSE);
        UpdateWindow(lens);
    }

    void MoveLens(LensPoint to)
    {
        SetWindowPos(lens, nullptr, to.x, to.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        UpdateWindow(lens);
    }

    void Deactivate() { SendMessageA(lens, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0); }
};

const LensPoint kLensAt = {432, 304};
const LensPoint kMovedLensAt = {440, 304};

TEST_F(SnapshotLifecycle, FirstPaintCapturesWhatTheScreenShows)
{
    ASSERT_TRUE(WaitUntil([] { return ScreenShowsPattern(0, kLensAt); }));
    ASSERT_EQ(nullptr, ScreenSnapshot.dc);
    ShowLens(kLensAt);
    EXPECT_NE(nullptr, ScreenSnapshot.dc);
    EXPECT_EQ(static_cast<DWORD>(OBJ_BITMAP), GetObjectType(ScreenSnapshot.bitmap));
    EXPECT_EQ(PatternColor(432 + 80, 304 + 80, 0), pickedColor) << ColorName(pickedColor);
    EXPECT_TRUE(WaitUntil([] { return LensShowsPattern(0, kLensAt); }));
}

TEST_F(SnapshotLifecycle, LaterPaintsReuseTheSnapshotAndMissScreenChanges)
{
    ASSERT_TRUE(WaitUntil([] { return ScreenShowsPattern(0, kLensAt); }));
    ShowLens(kLensAt);
    HDC capturedDc = ScreenSnapshot.dc;
    HBITMAP capturedBitmap = ScreenSnapshot.bitmap;
    ASSERT_NE(nullptr, capturedDc);

    ShowPattern(1);
    ASSERT_TRUE(WaitUntil([] { return ScreenShowsPattern(1, kMovedLensAt); }));
    MoveLens(kMovedLensAt);
    RepaintLens();

    EXPECT_EQ(capturedDc, ScreenSnapshot.dc);
    EXPECT_EQ(capturedBitmap, ScreenSnapshot.bitmap);
    EXPECT_EQ(PatternColor(440 + 80, 304 + 80, 0), pickedColor) << ColorName(pickedColor);
    EXPECT_TRUE(WaitUntil([] { return LensShowsPattern(0, kMovedLensAt); }));
}

TEST_F(SnapshotLifecycle, DeactivationReleasesAndTheNextPaintCapturesAnew)
{
    ASSERT_TRUE(WaitUntil([] { return ScreenShowsPattern(0, kLensAt); }));
    ShowLens(kLensAt);
    HDC capturedDc = ScreenSnapshot.dc;
    HBITMAP capturedBitmap = ScreenSnapshot.bitmap;
    ASSERT_NE(nullptr, capturedDc);

    Deactivate();
    EXPECT_EQ(nullptr, ScreenSnapshot.dc);
    EXPECT_EQ(nullptr, ScreenSnapshot.bitmap);
    EXPECT_EQ(0u, GetObjectType(capturedDc));
    EXPECT_EQ(0u, GetObjectType(capturedBitmap));
    // Nothing held: the second release finds nothing to do.
    Deactivate();
    EXPECT_EQ(nullptr, ScreenSnapshot.dc);
    EXPECT_EQ(nullptr, ScreenSnapshot.bitmap);

    ShowPattern(1);
    ASSERT_TRUE(WaitUntil([] { return ScreenShowsPattern(1, kLensAt); }));
    RepaintLens();
    EXPECT_NE(nullptr, ScreenSnapshot.dc);
    EXPECT_EQ(PatternColor(432 + 80, 304 + 80, 1), pickedColor) << ColorName(pickedColor);
    EXPECT_TRUE(WaitUntil([] { return LensShowsPattern(1, kLensAt); }));
}

// A paint asked for only a part of the window composes the whole frame: the
// colour is picked at the centre, outside that part, and the part shows the
// frame's own pixels there.
TEST_F(SnapshotLifecycle, PaintOfAPartComposesTheWholeFrame)
{
    ASSERT_TRUE(WaitUntil([] { return ScreenShowsPattern(0, kLensAt); }));
    ShowLens(kLensAt);
    SetWindowPos(lens, nullptr, kMovedLensAt.x, kMovedLensAt.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    ValidateRect(lens, nullptr);
    const RECT part = {100, 8, 124, 32};  // in the visible quarter, far from the centre
    InvalidateRect(lens, &part, FALSE);
    UpdateWindow(lens);
    EXPECT_EQ(PatternColor(440 + 80, 304 + 80, 0), pickedColor) << ColorName(pickedColor);
    EXPECT_TRUE(WaitUntil([&] { return LensShowsPattern(0, kMovedLensAt, part); }));
}

// Moves that come faster than the lens handles them: the platform paints
// only once no message waits, so each move the lens handles must be painted
// there and then, or the lens carries its old frame about. All the moves are
// posted at once and handled one by one, the rest still waiting. Each moves
// the lens by (8, 4): the drag puts the top-left S/2 + Z/2 = 84 up and left
// of the pointer, which is (84 + 8, 84 + 4) in the lens's client area.
TEST_F(SnapshotLifecycle, EveryDragMoveIsPaintedWhileMoreMovesWait)
{
    ASSERT_TRUE(WaitUntil([] { return ScreenShowsPattern(0, kLensAt); }));
    ShowLens(kLensAt);
    SendMessageA(lens, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(84, 84));
    const int kMoves = 6;
    for (int move = 0; move < kMoves; ++move)
        PostMessageA(lens, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(84 + 8, 84 + 4));
    LensPoint at = kLensAt;
    for (int move = 1; move <= kMoves; ++move) {
        SCOPED_TRACE(testing::Message() << "move " << move);
        MSG message;
        ASSERT_TRUE(PeekMessageA(&message, lens, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
        DispatchMessageA(&message);
        at = {at.x + 8, at.y + 4};
        RECT window;
        GetWindowRect(lens, &window);
        EXPECT_EQ(at.x, window.left);
        EXPECT_EQ(at.y, window.top);
        RECT unpainted;
        EXPECT_FALSE(GetUpdateRect(lens, &unpainted, FALSE)) << "the move left the frame unpainted";
        EXPECT_EQ(PatternColor(at.x + 80, at.y + 80, 0), pickedColor) << ColorName(pickedColor);
    }
    SendMessageA(lens, WM_LBUTTONUP, 0, MAKELPARAM(84, 84));
    EXPECT_TRUE(WaitUntil([&] { return LensShowsPattern(0, at); }));
}

TEST_F(SnapshotLifecycle, ActivationNeitherReleasesNorCaptures)
{
    ASSERT_TRUE(WaitUntil([] { return ScreenShowsPattern(0, kLensAt); }));
    ShowLens(kLensAt);
    HDC capturedDc = ScreenSnapshot.dc;
    ASSERT_NE(nullptr, capturedDc);
    SendMessageA(lens, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    SendMessageA(lens, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0);
    EXPECT_EQ(capturedDc, ScreenSnapshot.dc);
}

TEST_F(SnapshotLifecycle, PaintsLeaveNoGdiObjectsBehind)
{
    ASSERT_TRUE(WaitUntil([] { return ScreenShowsPattern(0, kLensAt); }));
    ShowLens(kLensAt);
    RepaintLens();
    int freeAfterCapture = FreeGdiSlots();
    for (int paint = 0; paint < 5; ++paint)
        RepaintLens();
    EXPECT_EQ(freeAfterCapture, FreeGdiSlots()) << "paints that reuse the snapshot";

    // Off the screen's edge the frame goes through a tile of its own.
    MoveLens({-100, -100});
    RepaintLens();
    EXPECT_EQ(freeAfterCapture, FreeGdiSlots()) << "paints over the screen's edge";

    // The snapshot is a memory context and a bitmap.
    Deactivate();
    EXPECT_EQ(freeAfterCapture + 2, FreeGdiSlots()) << "release";
    RepaintLens();
    EXPECT_EQ(freeAfterCapture, FreeGdiSlots()) << "paint that captures";
}

}  // namespace
