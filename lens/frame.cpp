// Kestrum - painting the lens frame.
// The frame is a 32-bit DIB section: the magnification, the grid, the
// crosshair and a square edge are written straight into its bits in one
// pass; GDI draws only the colour text, gives the round edge its pixels and
// says, through its own stretch, which source pixel each frame pixel shows.
#include "lens/frame.h"

#include <cstring>

#include "lens/color_text.h"
#include "lens/dib_section.h"
#include "lens/platform_stretch.h"
#include "lens/snapshot.h"

COLORREF pickedColor;

namespace {

const COLORREF kTextColor = RGB(255, 0, 0);

// What a frame without the platform's mapping is composed with.
const StretchMapping kNoStretch = {};

// Bytes per row of a 1-bit bitmap as GetBitmapBits gives it: whole 16-bit
// words.
constexpr int EdgeMaskStride(int S)
{
    return (S + 15) / 16 * 2;
}

// The round edge is whatever the platform's Arc draws: drawn once, in the
// context's default black pen, into a white 1-bit bitmap, whose clear bits
// then mark it, so that the grid and crosshair can still be laid over it.
// The mask borrows the frame context for the one call rather than a context
// of its own, and is a bitmap of the platform's own rather than a DIB
// section, which costs twice as much to make and free at every paint.
COLORREF ComposeWithRoundEdge(HDC frame, uint32_t* frameBits, const PixelPicture& source,
                              LensPoint lens, const LensSettingsRecord& settings,
                              const StretchMapping& stretch)
{
    int S = settings.size;
    uint8_t maskBits[kMaxLensSize * EdgeMaskStride(kMaxLensSize)];
    LONG maskBytes = EdgeMaskStride(S) * S;
    std::memset(maskBits, 0xFF, static_cast<size_t>(maskBytes));
    HBITMAP maskBitmap = CreateBitmap(S, S, 1, 1, maskBits);
    HGDIOBJ frameBitmap = SelectObject(frame, maskBitmap);
    bool drawn = maskBitmap != nullptr && frameBitmap != nullptr;
    if (drawn) {
        LensBox box = RoundEdgeBox(S);
        // Equal start and end points: the whole ellipse.
        Arc(frame, box.left, box.top, box.right, box.bottom, 0, 0, 0, 0);
    }
    SelectObject(frame, frameBitmap);
    drawn = drawn && GetBitmapBits(maskBitmap, maskBytes, maskBits) == maskBytes;
    DeleteObject(maskBitmap);
    // Set bits mark the edge in the mask the composition reads.
    for (LONG i = 0; i < maskBytes; ++i)
        maskBits[i] = static_cast<uint8_t>(~maskBits[i]);
    EdgeMask mask = {maskBits, EdgeMaskStride(S)};
    uint32_t picked = ComposeFramePixels(frameBits, source, lens, settings, stretch,
                                         drawn ? &mask : nullptr);
    return ColorRefOfPixel(picked);
}

}  // namespace

void DrawColorText(HDC frame, int S, COLORREF color)
{
    SetBkMode(frame, TRANSPARENT);
    SetTextColor(frame, kTextColor);
    char text[20];
    int length = FormatColorText(color, text);
    LensBox box = ColorTextBox(S);
    RECT rect = {box.left, box.top, box.right, box.bottom};
    DrawTextA(frame, text, length, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

PixelPicture SnapshotSource()
{
    PixelPicture picture = {nullptr, 0, 0};
    DIBSECTION section;
    if (ScreenSnapshot.dc != nullptr && ScreenSnapshot.bitmap != nullptr &&
        GetObjectA(ScreenSnapshot.bitmap, sizeof section, &section) == sizeof section &&
        section.dsBm.bmBitsPixel == 32) {
        picture.bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
        picture.width = section.dsBm.bmWidth;
        picture.height = section.dsBm.bmHeight;
    }
    return picture;
}

COLORREF ComposeFrame(HDC frame, uint32_t* frameBits, const PixelPicture& source, LensPoint lens,
                      const LensSettingsRecord& settings)
{
    int32_t S = settings.size;
    const StretchMapping* stretch =
        PlatformStretchFor(frame, frameBits, S, SourceSquareFor(S, settings.zoom, lens).side);
    // Without the platform's own mapping the frame shows no picture, only
    // the off-screen grey, rather than pixels placed by a rule of ours.
    PixelPicture shown = {nullptr, 0, 0};
    if (stretch != nullptr)
        shown = source;
    else
        stretch = &kNoStretch;
    COLORREF picked;
    if (settings.edge != 0 && settings.round != 0)
        picked = ComposeWithRoundEdge(frame, frameBits, shown, lens, settings, *stretch);
    else
        picked = ColorRefOfPixel(
            ComposeFramePixels(frameBits, shown, lens, settings, *stretch, nullptr));
    if (settings.color != 0)
        DrawColorText(frame, S, picked);
    return picked;
}

void PresentLensFrame(HWND hwnd, HDC target)
{
    int S = LensSettings.size;
    void* frameBits = nullptr;
    HDC frame = CreateCompatibleDC(target);
    HBITMAP frameBitmap = CreateTopDownBitmap(target, S, S, &frameBits);
    HGDIOBJ priorBitmap = SelectObject(frame, frameBitmap);
    if (ScreenSnapshot.dc == nullptr)
        CaptureScreen();
    RECT window;
    GetWindowRect(hwnd, &window);
    if (frameBits != nullptr) {
        pickedColor = ComposeFrame(frame, static_cast<uint32_t*>(frameBits), SnapshotSource(),
                                   {window.left, window.top}, LensSettings);
        BitBlt(target, 0, 0, S, S, frame, 0, 0, SRCCOPY);
    }
    SelectObject(frame, priorBitmap);
    DeleteObject(frameBitmap);
    DeleteDC(frame);
}

LRESULT PaintLens(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC paint = BeginPaint(hwnd, &ps);
    PresentLensFrame(hwnd, paint);
    EndPaint(hwnd, &ps);
    return 0;
}
