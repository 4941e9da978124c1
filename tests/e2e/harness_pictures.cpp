// Kestrum end-to-end tests - the harness: pictures of the screen and the frames expected on it.
#include "tests/e2e/harness.h"

#include <cstdio>
#include <string>

#include "lens/dib_section.h"
#include "tests/render/reference_frame.h"

namespace {

// A comparison that could judge less than 1 / kLeastJudgedShare of the
// frame's pixels is no comparison.
const int kLeastJudgedShare = 16;

// A top-down 32-bit DIB section of width x height; `bits` null when it
// cannot be made.
HBITMAP CreatePictureBitmap(HDC dc, int width, int height, uint32_t** bits)
{
    void* pixels = nullptr;
    HBITMAP bitmap = CreateTopDownBitmap(dc, width, height, &pixels);
    *bits = static_cast<uint32_t*>(pixels);
    return bitmap;
}

// A 32-bit DIB pixel holds red in its third byte and blue in its lowest, a COLORREF the other way
// round: 0x00102030 becomes RGB(0x10, 0x20, 0x30), stored as 0x00302010. The top byte is dropped,
// so whatever a copy leaves there cannot make two equal colours differ.
COLORREF ColorOfPixel(uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// The inverse of ColorOfPixel, with the unused top byte left zero.
uint32_t PixelOfColor(COLORREF color)
{
    return static_cast<uint32_t>(GetRValue(color)) << 16 |
           static_cast<uint32_t>(GetGValue(color)) << 8 | GetBValue(color);
}

// The frame the tests' model composes for a lens at `lens` from `snapshot`,
// whose top-left is the screen's; empty when a bitmap could not be made.
std::vector<COLORREF> ModelFrame(const ScreenPicture& snapshot, const WorkedGeometry& geometry,
                                 const LensSettingsRecord& overlays, LensPoint lens)
{
    int32_t S = geometry.S;
    std::vector<COLORREF> frame;
    HDC screen = GetDC(nullptr);
    HDC sourceDc = CreateCompatibleDC(screen);
    HDC frameDc = CreateCompatibleDC(screen);
    uint32_t* sourceBits = nullptr;
    uint32_t* frameBits = nullptr;
    HBITMAP sourceBitmap = CreatePictureBitmap(screen, snapshot.width, snapshot.height, &sourceBits);
    HBITMAP frameBitmap = CreatePictureBitmap(screen, S, S, &frameBits);
    HGDIOBJ priorSource = SelectObject(sourceDc, sourceBitmap);
    HGDIOBJ priorFrame = SelectObject(frameDc, frameBitmap);
    // Without both bitmaps `frame` stays empty, and JudgeFrame tells that from its size and calls
    // the comparison unjudged.
    if (sourceBits != nullptr && frameBits != nullptr) {
        // Both sides run row by row from the top, and rows of 32-bit pixels have no padding, so
        // one index serves both.
        for (size_t i = 0; i < snapshot.colors.size(); ++i)
            sourceBits[i] = PixelOfColor(snapshot.colors[i]);
        ReferencePens pens = MakeReferencePens();
        ComposeModelFrame(frameDc, {sourceDc, snapshot.width, snapshot.height}, lens, geometry,
                          overlays, pens);
        FreeReferencePens(pens);
        // GDI may batch its drawing; the frame's bits are read directly below, so the batch has to
        // be carried out first.
        GdiFlush();
        for (size_t i = 0; i < static_cast<size_t>(S) * S; ++i)
            frame.push_back(ColorOfPixel(frameBits[i]));
    }
    // A bitmap cannot be deleted while a DC has it selected, so the prior ones go back in before
    // the deletes.
    SelectObject(frameDc, priorFrame);
    SelectObject(sourceDc, priorSource);
    DeleteObject(frameBitmap);
    DeleteObject(sourceBitmap);
    DeleteDC(frameDc);
    DeleteDC(sourceDc);
    ReleaseDC(nullptr, screen);
    return frame;
}

// The window's region, or null when it has none; the caller deletes it.
HRGN CopyWindowRegion(HWND hwnd)
{
    // GetWindowRgn copies into a region that already exists, hence the empty one made first. The
    // copy is relative to the window's top-left, the same coordinates as JudgeFrame's x and y.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(hwnd, region) == ERROR) {
        DeleteObject(region);
        return nullptr;
    }
    return region;
}

// A comparison that says neither yes nor no.
FrameComparison Unjudged(const std::string& why)
{
    FrameComparison comparison;
    // -1 is neither a match (0) nor a count of bad blocks, so WaitForLensFrame keeps polling on it
    // and a caller can tell it from a real difference.
    comparison.badBlocks = -1;
    comparison.firstBad = why;
    return comparison;
}

BOOL CALLBACK AddMonitorRect(HMONITOR, HDC, LPRECT rect, LPARAM rects)
{
    reinterpret_cast<std::vector<RECT>*>(rects)->push_back(*rect);
    return TRUE;
}

// The rectangles of all monitors, in screen coordinates.
std::vector<RECT> MonitorRects()
{
    std::vector<RECT> rects;
    // With no DC and no clip rectangle the callback gets each monitor's rectangle in
    // virtual-screen coordinates, and its TRUE keeps the enumeration going.
    EnumDisplayMonitors(nullptr, nullptr, AddMonitorRect, reinterpret_cast<LPARAM>(&rects));
    return rects;
}

// Whether a screen point is on one of `monitors`. The virtual screen's
// corners beside monitors of different heights belong to none.
bool OnAMonitor(const std::vector<RECT>& monitors, POINT point)
{
    // PtInRect leaves out the right and bottom edges, so a point on the border of two adjoining
    // monitors belongs to one of them.
    for (const RECT& monitor : monitors)
        if (PtInRect(&monitor, point))
            return true;
    return false;
}

// `shown` against the model's `expected` frame, pixel for pixel, wherever
// the frame is on a monitor and inside `region` (null: everywhere).
FrameComparison JudgeFrame(const ScreenPicture& shown, const std::vector<COLORREF>& expected,
                           const WorkedGeometry& geometry, HRGN region)
{
    FrameComparison comparison;
    int32_t S = geometry.S;
    int32_t n = geometry.side;
    // Catches the empty frame of a failed ModelFrame and keeps the indexing of `expected` below in
    // range. The size of `shown` is checked earlier, in CompareLensFrame.
    if (expected.size() != static_cast<size_t>(S) * S)
        return Unjudged("the model's frame could not be made");
    std::vector<RECT> monitors = MonitorRects();
    // A block: the frame pixels that lie over one source pixel's share.
    std::vector<char> judged(static_cast<size_t>(n) * n, 0);
    // Flags, not counts: a block with many wrong pixels still adds one to badBlocks, while
    // badPixels counts each of them.
    std::vector<char> bad(static_cast<size_t>(n) * n, 0);
    int judgedPixels = 0;
    for (int y = 0; y < S; ++y) {
        for (int x = 0; x < S; ++x) {
            if (!OnAMonitor(monitors, {shown.left + x, shown.top + y}) ||
                (region != nullptr && !PtInRegion(region, x, y)))
                continue;
            ++judgedPixels;
            // Multiplying before dividing spreads the pixels over the blocks even when the side
            // does not divide S. With S 10 and side 3, x 0..3 fall in column 0, 4..6 in column 1
            // and 7..9 in column 2; pixel (5, 8) is in block 2 * 3 + 1 = 7.
            size_t block = static_cast<size_t>(y * n / S) * n + x * n / S;
            judged[block] = 1;
            COLORREF actual = shown.colors[static_cast<size_t>(y) * S + x];
            COLORREF want = expected[static_cast<size_t>(y) * S + x];
            if (actual == want)
                continue;
            bad[block] = 1;
            // The count is tested before it grows, so only the first difference in row order is
            // described.
            if (comparison.badPixels++ == 0)
                comparison.firstBad = "frame pixel (" + std::to_string(x) + ", " +
                                      std::to_string(y) + ") shows " + ColorName(actual) +
                                      ", the model " + ColorName(want);
        }
    }
    for (size_t i = 0; i < judged.size(); ++i) {
        comparison.blocks += judged[i];
        comparison.badBlocks += bad[i];
    }
    // With S 160 there are 25600 pixels, and at least 1600 must have been judged. Below that the
    // result is dropped even if differences were found.
    if (judgedPixels * kLeastJudgedShare < S * S)
        return Unjudged("only " + std::to_string(judgedPixels) + " of the " +
                        std::to_string(S * S) + " frame pixels are on a monitor to judge");
    return comparison;
}

}  // namespace

// ---------------------------------------------------------------- screen pixels

RECT VirtualScreenRect()
{
    // Left and top are negative when a monitor stands left of or above the primary one, so right
    // and bottom are worked out from them and not from zero.
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
            top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

ScreenPicture CaptureScreenRect(const RECT& rect)
{
    ScreenPicture picture = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                             {}};
    // An empty or inverted rectangle returns without colours, so a caller must not index into
    // them.
    if (picture.width <= 0 || picture.height <= 0)
        return picture;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    uint32_t* pixels = nullptr;
    HBITMAP bitmap = CreatePictureBitmap(screen, picture.width, picture.height, &pixels);
    HGDIOBJ prior = SelectObject(memory, bitmap);
    // A copy reaching past the screen's edges fails as a whole: copy only
    // the part on the screen (all monitors), the rest stays black.
    RECT onScreen = VirtualScreenRect();
    // For a rectangle from x -10 to 90 on a screen that starts at 0, the copy starts at screen x 0
    // and lands at picture column 10. With no overlap the intersection is empty and nothing is
    // copied.
    IntersectRect(&onScreen, &onScreen, &rect);
    BitBlt(memory, onScreen.left - rect.left, onScreen.top - rect.top,
           onScreen.right - onScreen.left, onScreen.bottom - onScreen.top, screen, onScreen.left,
           onScreen.top, SRCCOPY);
    GdiFlush();
    size_t count = static_cast<size_t>(picture.width) * picture.height;
    // The new entries are zero, which is black, so the picture has its full count of colours even
    // when the bitmap could not be made.
    picture.colors.resize(count);
    for (size_t i = 0; i < count && pixels != nullptr; ++i)
        picture.colors[i] = ColorOfPixel(pixels[i]);
    SelectObject(memory, prior);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

COLORREF ScreenColorAt(int x, int y)
{
    // One pixel wide and high, so never empty: colors[0] exists, and a point off the screen reads
    // black.
    RECT rect = {x, y, x + 1, y + 1};
    return CaptureScreenRect(rect).colors[0];
}

// Covers the primary monitor from (0, 0), the origin CompareLensFrame demands of a snapshot.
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
        // Painted over the finished backdrop, right and bottom edges excluded; the parts of the
        // patch outside the picture are skipped.
        for (int y = patch.top; y < patch.bottom; ++y)
            for (int x = patch.left; x < patch.right; ++x)
                if (x >= 0 && y >= 0 && x < W && y < H)
                    picture.colors[static_cast<size_t>(y) * W + x] = options.patchColor;
    }
    return picture;
}

// Takes screen coordinates; outside the picture it returns false and leaves `color` as it was.
bool PictureColor(const ScreenPicture& picture, int x, int y, COLORREF* color)
{
    int column = x - picture.left;
    int row = y - picture.top;
    if (column < 0 || row < 0 || column >= picture.width || row >= picture.height)
        return false;
    *color = picture.colors[static_cast<size_t>(row) * picture.width + column];
    return true;
}

void PastePicture(ScreenPicture* whole, const ScreenPicture& part)
{
    for (int row = 0; row < part.height; ++row) {
        for (int column = 0; column < part.width; ++column) {
            // Both pictures are placed by their screen positions: with `whole` at left 0 and
            // `part` at left -5, the part's columns 0..4 are dropped and column 5 lands in column
            // 0.
            int x = part.left + column - whole->left;
            int y = part.top + row - whole->top;
            if (x >= 0 && y >= 0 && x < whole->width && y < whole->height)
                whole->colors[static_cast<size_t>(y) * whole->width + x] =
                    part.colors[static_cast<size_t>(row) * part.width + column];
        }
    }
}

std::string ColorName(COLORREF color)
{
    // The longest text, "(255,255,255)", takes 14 bytes with its end.
    char text[24];
    std::snprintf(text, sizeof text, "(%d,%d,%d)", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}

// ---------------------------------------------------------------- expected frames

FrameComparison CompareLensFrame(const ScreenPicture& shown, const ScreenPicture& snapshot,
                                 const LensSettingsRecord& settings, LensPoint lens,
                                 HWND regionWindow)
{
    int32_t S = settings.size;
    if (shown.width != S || shown.height != S) {
        FrameComparison comparison;
        comparison.firstBad = "the window is not S x S";
        // A wrong size is a definite mismatch, not an unjudged one. Returning here also matters
        // for JudgeFrame, which steps through `shown` in rows of S.
        comparison.badBlocks = 1;
        return comparison;
    }
    const WorkedGeometry* geometry = WorkedGeometryFor(S, settings.zoom);
    if (geometry == nullptr)
        return Unjudged("no hand-worked geometry for S " + std::to_string(S) + ", Z " +
                        std::to_string(settings.zoom));
    // ModelFrame hands the snapshot's pixels on without its left and top, so any other origin
    // would shift the model's picture.
    if (snapshot.left != 0 || snapshot.top != 0)
        return Unjudged("the snapshot does not start at the screen's top-left");
    // Without a window the region is null and the whole frame counts. With one, `shown` has to
    // start at that window's top-left for the region to line up.
    HRGN region = regionWindow != nullptr ? CopyWindowRegion(regionWindow) : nullptr;
    FrameComparison comparison =
        JudgeFrame(shown, ModelFrame(snapshot, *geometry, settings, lens), *geometry, region);
    if (region != nullptr)
        DeleteObject(region);
    return comparison;
}

FrameComparison WaitForLensFrame(HWND lens, const ScreenPicture& snapshot,
                                 const LensSettingsRecord& settings, DWORD timeoutMs)
{
    FrameComparison comparison;
    WaitUntil([&] {
        // Picture and position are taken anew on each try. If the lens moves between the two, that
        // try may fail and a later one can still match.
        comparison = CompareLensFrame(CaptureScreenRect(WindowRect(lens)), snapshot, settings,
                                      WindowPosition(lens), lens);
        return comparison.blocks > 0 && comparison.badBlocks == 0;
    }, timeoutMs);
    // After a timeout this is the last try's result, so the caller can report what differed.
    return comparison;
}
