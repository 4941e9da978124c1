// Kestrum - painting the lens frame.
// The frame is a 32-bit DIB section: the magnification, the grid, the
// crosshair and a square edge are written straight into its bits in one
// pass; GDI draws only the colour text, gives the round edge its pixels and
// says, through its own stretch, which source pixel each frame pixel shows.
#include "lens/frame.h"

#include "lens/color_text.h"
#include "lens/dib_section.h"
#include "lens/platform_stretch.h"
#include "lens/snapshot.h"

COLORREF pickedColor;

namespace {

const COLORREF kTextColor = RGB(255, 0, 0);

// A 1-bit S x S DIB section: colour 0 white, colour 1 black, so the pixels
// that the black default pen draws read as set bits.
HBITMAP CreateEdgeMaskBitmap(HDC dc, int S, void** bits)
{
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info = {};
    info.header = TopDownHeader(S, S, 1);
    info.header.biClrUsed = 2;
    info.colors[0] = {255, 255, 255, 0};
    return CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits,
                            nullptr, 0);
}

// The round edge is whatever the platform's Arc draws: drawn once into a
// mask, so that the grid and crosshair can still be laid over it. The mask
// borrows the frame context for the one call rather than a context of its
// own.
COLORREF ComposeWithRoundEdge(HDC frame, uint32_t* frameBits, const PixelPicture& source,
                              LensPoint lens, const LensSettingsRecord& settings,
                              const StretchMapping& stretch)
{
    int S = settings.size;
    void* maskBits = nullptr;
    HBITMAP maskBitmap = CreateEdgeMaskBitmap(frame, S, &maskBits);
    HGDIOBJ frameBitmap = SelectObject(frame, maskBitmap);
    LensBox box = RoundEdgeBox(S);
    // Equal start and end points: the whole ellipse.
    Arc(frame, box.left, box.top, box.right, box.bottom, 0, 0, 0, 0);
    SelectObject(frame, frameBitmap);
    GdiFlush();
    // Each mask row is padded to whole 32-bit words.
    EdgeMask mask = {static_cast<const uint8_t*>(maskBits), (S + 31) / 32 * 4};
    uint32_t picked = ComposeFramePixels(frameBits, source, lens, settings, stretch,
                                         maskBits != nullptr ? &mask : nullptr);
    DeleteObject(maskBitmap);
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
    StretchMapping stretch = {};
    // Without the platform's own mapping the frame shows no picture, only
    // the off-screen grey, rather than pixels placed by a rule of ours.
    PixelPicture shown = {nullptr, 0, 0};
    if (MeasurePlatformStretch(frame, frameBits, S, SourceSquareFor(S, settings.zoom, lens).side,
                               &stretch))
        shown = source;
    COLORREF picked;
    if (settings.edge != 0 && settings.round != 0)
        picked = ComposeWithRoundEdge(frame, frameBits, shown, lens, settings, stretch);
    else
        picked = ColorRefOfPixel(
            ComposeFramePixels(frameBits, shown, lens, settings, stretch, nullptr));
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
