// Kestrum end-to-end tests - the DPI-aware manifest changes nothing at 100 %
// scaling: Kestrum.exe built without its manifest starts at the
// same place, shows the same frames pixel for pixel before and after a nudge,
// and copies the same colour.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

const WORD kChineseSimplified = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// What one run of the lens showed.
struct LensRun {
    RECT window = {};
    ScreenPicture firstFrame;
    ScreenPicture nudgedFrame;
    std::string copied;
};

bool HasManifest(const std::string& executable)
{
    HMODULE module = LoadLibraryExA(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr)
        return false;
    bool found = FindResourceExA(module, RT_MANIFEST, MAKEINTRESOURCEA(1), kChineseSimplified) !=
                 nullptr;
    FreeLibrary(module);
    return found;
}

// The backdrop shows again where an earlier lens stood, so the next lens's
// snapshot holds the backdrop alone.
bool BackdropRestored(const RECT& rect)
{
    ScreenPicture expected = BackdropPicture(BackdropOptions());
    return WaitUntil([&] {
        ScreenPicture shown = CaptureScreenRect(rect);
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                COLORREF want;
                if (PictureColor(expected, shown.left + x, shown.top + y, &want) &&
                    shown.colors[y * shown.width + x] != want)
                    return false;
            }
        return true;
    });
}

void RunLens(bool withManifest, LensRun* run)
{
    std::string directory = MakeRunDirectory();
    ASSERT_TRUE(PrepareRunDirectory(directory, nullptr));
    std::string executable = directory + "Kestrum.exe";
    if (!withManifest) {
        ASSERT_TRUE(CopyFileA(WindowsPath(KESTRUM_WITHOUT_MANIFEST_EXE).c_str(),
                              executable.c_str(), FALSE));
    }
    ASSERT_EQ(withManifest, HasManifest(executable));

    StartedProcess lens = {};
    ASSERT_TRUE(StartKestrumIn(directory, &lens));
    ASSERT_TRUE(WaitForPaintedFrame(lens.window));
    run->window = WindowRect(lens.window);
    run->firstFrame = CaptureScreenRect(run->window);

    ASSERT_TRUE(BringToForeground(lens.window));
    TapKey(VK_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return WindowRect(lens.window).left == run->window.left + 1; }));
    ASSERT_TRUE(WaitForPaintedFrame(lens.window));
    run->nudgedFrame = CaptureScreenRect(WindowRect(lens.window));

    DWORD before = ClipboardSequence();
    TapKey('C', CtrlModifier);
    ClipboardText clipboard;
    ASSERT_TRUE(WaitUntil([&] { return ClipboardSequence() != before; }));
    // The sequence changes while the lens still holds the clipboard open.
    ASSERT_TRUE(WaitUntil([&] {
        return GetOpenClipboardWindow() == nullptr && ReadClipboardText(&clipboard);
    })) << "the lens did not close the clipboard it copied to";
    run->copied = clipboard.text;

    PostMessageA(lens.window, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    ASSERT_TRUE(WaitForExit(lens, &exitCode));
    EXPECT_EQ(0u, exitCode);
    RECT both = run->window;
    both.right += 1;
    ASSERT_TRUE(BackdropRestored(both));
}

TEST(DpiAwareManifest, ChangesNothingAtOneHundredPercentScaling)
{
    StartedProcess backdrop = {};
    ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop));
    LensRun withManifest, withoutManifest;
    RunLens(true, &withManifest);
    RunLens(false, &withoutManifest);
    EndTestSession();
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_TRUE(EqualRect(&withManifest.window, &withoutManifest.window));
    EXPECT_EQ(withManifest.firstFrame.colors, withoutManifest.firstFrame.colors);
    EXPECT_EQ(withManifest.nudgedFrame.colors, withoutManifest.nudgedFrame.colors);
    EXPECT_EQ(withManifest.copied, withoutManifest.copied);
    EXPECT_FALSE(withManifest.copied.empty());
}

}  // namespace
