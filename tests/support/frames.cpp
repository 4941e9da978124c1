// Kestrum tests - frames judged against the model.
#include "tests/support/frames.h"

#include <vector>

#include "tests/frame_model/reference_frame.h"
#include "tests/support/backdrop.h"
#include "tests/support/surface.h"
#include "tests/support/window_reads.h"

namespace {

// A comparison that could judge less than 1 / kLeastJudgedShare of the
// frame's pixels is no comparison.
const int kLeastJudgedShare = 16;

// The frame the tests' model composes for a lens at `lens` from `snapshot`,
// whose top-left is the screen's; empty when a bitmap could not be made.
std::vector<COLORREF> ModelFrame(const ScreenPicture& snapshot, const WorkedGeometry& geometry,
                                 const LensSettingsRecord& overlays, LensPoint lens)
{
    int32_t S = geometry.S;
    std::vector<COLORREF> frame;
    Surface source = MakeDibSurface(snapshot.width, snapshot.height);
    Surface composed = MakeDibSurface(S, S);
    if (source.bits != nullptr && composed.bits != nullptr) {
        for (size_t i = 0; i < snapshot.colors.size(); ++i)
            source.bits[i] = PixelOfColor(snapshot.colors[i]);
        ReferencePens pens = MakeReferencePens();
        ComposeModelFrame(composed.dc, {source.dc, snapshot.width, snapshot.height}, lens,
                          geometry, overlays, pens);
        FreeReferencePens(pens);
        GdiFlush();
        for (size_t i = 0; i < static_cast<size_t>(S) * S; ++i)
            frame.push_back(ColorOfPixel(composed.bits[i]));
    }
    FreeSurface(composed);
    FreeSurface(source);
    return frame;
}

// A comparison that says neither yes nor no.
FrameComparison Unjudged(const std::string& why)
{
    FrameComparison comparison;
    comparison.badBlocks = -1;
    comparison.firstBad = why;
    return comparison;
}

// `shown` against the model's `expected` frame, pixel for pixel, wherever
// the frame is on a monitor and inside `region` (null: everywhere).
FrameComparison JudgeFrame(const ScreenPicture& shown, const std::vector<COLORREF>& expected,
                           const WorkedGeometry& geometry, HRGN region)
{
    FrameComparison comparison;
    int32_t S = geometry.S;
    int32_t n = geometry.side;
    if (expected.size() != static_cast<size_t>(S) * S)
        return Unjudged("the model's frame could not be made");
    std::vector<RECT> monitors = MonitorRects();
    // A block: the frame pixels that lie over one source pixel's share.
    std::vector<char> judged(static_cast<size_t>(n) * n, 0);
    std::vector<char> bad(static_cast<size_t>(n) * n, 0);
    int judgedPixels = 0;
    for (int y = 0; y < S; ++y) {
        for (int x = 0; x < S; ++x) {
            if (!OnAMonitor(monitors, {shown.left + x, shown.top + y}) ||
                (region != nullptr && !PtInRegion(region, x, y)))
                continue;
            ++judgedPixels;
            size_t block = static_cast<size_t>(y * n / S) * n + x * n / S;
            judged[block] = 1;
            COLORREF actual = shown.colors[static_cast<size_t>(y) * S + x];
            COLORREF want = expected[static_cast<size_t>(y) * S + x];
            if (actual == want)
                continue;
            bad[block] = 1;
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
    if (judgedPixels * kLeastJudgedShare < S * S)
        return Unjudged("only " + std::to_string(judgedPixels) + " of the " +
                        std::to_string(S * S) + " frame pixels are on a monitor to judge");
    return comparison;
}

// Another zoom whose frame differs from Z's at any size: a source square of
// another side.
int32_t OtherZoom(int32_t S, int32_t Z)
{
    int32_t other = Z == 2 ? 4 : 2;
    return S / other == S / Z ? other + 1 : other;
}

}  // namespace

FrameComparison CompareLensFrame(const ScreenPicture& shown, const ScreenPicture& snapshot,
                                 const LensSettingsRecord& settings, LensPoint lens,
                                 HWND regionWindow)
{
    int32_t S = settings.size;
    if (shown.width != S || shown.height != S) {
        FrameComparison comparison;
        comparison.firstBad = "the window is not S x S";
        comparison.badBlocks = 1;
        return comparison;
    }
    const WorkedGeometry* geometry = WorkedGeometryFor(S, settings.zoom);
    if (geometry == nullptr)
        return Unjudged("no hand-worked geometry for S " + std::to_string(S) + ", Z " +
                        std::to_string(settings.zoom));
    if (snapshot.left != 0 || snapshot.top != 0)
        return Unjudged("the snapshot does not start at the screen's top-left");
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
        comparison = CompareLensFrame(CaptureScreenRect(WindowRect(lens)), snapshot, settings,
                                      WindowPosition(lens), lens);
        return comparison.blocks > 0 && comparison.badBlocks == 0;
    }, timeoutMs);
    return comparison;
}

::testing::AssertionResult LensRunsWith(const StartedProcess& lens,
                                        const LensSettingsRecord& expected)
{
    if (!IsRunning(lens))
        return ::testing::AssertionFailure() << "the lens process has ended";
    RECT rect = WindowRect(lens.window);
    int32_t S = expected.size;
    if (rect.right - rect.left != S || rect.bottom - rect.top != S)
        return ::testing::AssertionFailure()
               << "window is " << rect.right - rect.left << " x " << rect.bottom - rect.top
               << ", expected " << S << " x " << S;
    ScreenPicture backdrop = BackdropPicture(BackdropOptions());
    FrameComparison frame = WaitForLensFrame(lens.window, backdrop, expected);
    if (frame.blocks == 0 || frame.badBlocks != 0)
        return ::testing::AssertionFailure()
               << "frame for zoom " << expected.zoom << ": " << frame.badBlocks << " of "
               << frame.blocks << " blocks wrong; " << frame.firstBad;
    LensSettingsRecord other = expected;
    other.zoom = OtherZoom(S, expected.zoom);
    FrameComparison otherFrame = CompareLensFrame(CaptureScreenRect(rect), backdrop, other,
                                                  WindowPosition(lens.window), lens.window);
    if (otherFrame.badBlocks == 0)
        return ::testing::AssertionFailure()
               << "the frame matches zoom " << other.zoom << " as well";
    return ::testing::AssertionSuccess();
}
