// Kestrum tests - the backdrop: a window over the whole screen
// that shows a known picture for the lens to magnify.
//   backdrop.exe [--color RRGGBB] [--patch LEFT TOP WIDTH HEIGHT] [--scene]
// The pattern of BackdropColor, or with --scene a picture for the eye; the
// patch is a rectangle of one colour on top (RGB(0,128,255) by default).
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lens/dib_section.h"
#include "tests/programs/backdrop_pattern.h"
#include "tests/programs/demo_scene.h"
#include "tests/support/dpi_aware.h"

namespace {

struct PatchRect {
    int left;
    int top;
    int width;
    int height;
};

int screenWidth;                // W when the backdrop started
int screenHeight;               // H when the backdrop started
std::vector<uint32_t> picture;  // what the window shows, 0x00RRGGBB, top row first
uint32_t patchColor = kDefaultPatchColor;  // COLORREF of the patch

// A COLORREF as a DIB pixel and back: red and blue change places.
uint32_t SwapRedAndBlue(uint32_t color)
{
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

void FillWithPattern()
{
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            picture[static_cast<size_t>(y) * screenWidth + x] = SwapRedAndBlue(BackdropColor(x, y));
}

void PutPatch(const PatchRect& patch)
{
    uint32_t pixel = SwapRedAndBlue(patchColor);
    for (int y = patch.top; y < patch.top + patch.height; ++y)
        for (int x = patch.left; x < patch.left + patch.width; ++x)
            if (x >= 0 && y >= 0 && x < screenWidth && y < screenHeight)
                picture[static_cast<size_t>(y) * screenWidth + x] = pixel;
}

uint32_t ParseColor(const char* text)
{
    return SwapRedAndBlue(static_cast<uint32_t>(std::strtoul(text, nullptr, 16)));
}

// Reads the options; the patch, if any, is put on once the pattern exists.
bool ParseArguments(int count, char** arguments, PatchRect* patch, bool* scene)
{
    bool hasPatch = false;
    for (int i = 1; i < count; ++i) {
        if (std::strcmp(arguments[i], "--color") == 0 && i + 1 < count) {
            patchColor = ParseColor(arguments[++i]);
        } else if (std::strcmp(arguments[i], "--patch") == 0 && i + 4 < count) {
            patch->left = std::atoi(arguments[++i]);
            patch->top = std::atoi(arguments[++i]);
            patch->width = std::atoi(arguments[++i]);
            patch->height = std::atoi(arguments[++i]);
            hasPatch = true;
        } else if (std::strcmp(arguments[i], "--scene") == 0) {
            *scene = true;
        }
    }
    return hasPatch;
}

void PaintBackdrop(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    BITMAPINFO info = {};
    info.bmiHeader = TopDownHeader(screenWidth, screenHeight, 32);
    SetDIBitsToDevice(dc, 0, 0, screenWidth, screenHeight, 0, 0, 0, screenHeight,
                      picture.data(), &info, DIB_RGB_COLORS);
    EndPaint(hwnd, &ps);
}

void ShowPatch(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    PatchRect patch = {LOWORD(wParam), HIWORD(wParam), LOWORD(lParam), HIWORD(lParam)};
    PutPatch(patch);
    RECT rect = {patch.left, patch.top, patch.left + patch.width, patch.top + patch.height};
    InvalidateRect(hwnd, &rect, FALSE);
    UpdateWindow(hwnd);
}

LRESULT CALLBACK BackdropWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintBackdrop(hwnd); return 0;
    case kBackdropPatchMessage: ShowPatch(hwnd, wParam, lParam); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // The pattern must land on the screen pixel for pixel, unscaled.
    DeclareDpiAware();
    screenWidth = GetSystemMetrics(SM_CXSCREEN);
    screenHeight = GetSystemMetrics(SM_CYSCREEN);
    picture.resize(static_cast<size_t>(screenWidth) * screenHeight);
    PatchRect patch = {};
    bool scene = false;
    bool hasPatch = ParseArguments(__argc, __argv, &patch, &scene);
    if (scene)
        DrawDemoScene(picture.data(), screenWidth, screenHeight);
    else
        FillWithPattern();
    if (hasPatch)
        PutPatch(patch);

    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BackdropWndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "Kestrum Backdrop";
    if (RegisterClassExA(&windowClass) == 0)
        return 1;
    HWND hwnd = CreateWindowExA(0, windowClass.lpszClassName, "Backdrop", WS_POPUP | WS_VISIBLE,
                                0, 0, screenWidth, screenHeight, nullptr, nullptr, instance,
                                nullptr);
    if (hwnd == nullptr)
        return 1;
    UpdateWindow(hwnd);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
