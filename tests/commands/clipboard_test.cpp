// Kestrum command tests - Ctrl+C end to end: the block another program
// reads from the clipboard, copies that replace each other, and a clipboard
// held by someone else.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

// The defaults' sample point (80, 80) is screen pixel (512, 384).
const RECT kUnderTheSamplePoint = {502, 374, 522, 394};

// "0,128,255", its terminating zero and zeros to the 16th byte.
const std::vector<unsigned char> kPatchColorBlock = {'0', ',', '1', '2', '8', ',', '2', '5',
                                                     '5', 0,   0,   0,   0,   0,   0,   0};

class ClipboardTest : public ::testing::Test {
protected:
    void TearDown() override { EndTestSession(); }

    // The backdrop with a patch of RGB(0,128,255) at `patch`, then the lens
    // with its first frame over it and the keyboard.
    void StartOverPatch(const RECT& patch, const LensSettingsRecord& settings)
    {
        options.patch = true;
        options.patchRect = patch;
        ASSERT_TRUE(StartBackdrop(options, &backdrop));
        ASSERT_TRUE(StartLensWithKeyboard(settings, &lens));
        FrameComparison first = WaitForLensFrame(lens.window, BackdropPicture(options), settings);
        ASSERT_EQ(0, first.badBlocks) << first.firstBad;
        ASSERT_TRUE(PutClipboardText("before"));
    }

    BackdropOptions options;
    StartedProcess backdrop = {};
    StartedProcess lens = {};
};

struct CopyCase {
    const char* name;
    LensSettingsRecord settings;
    unsigned modifiers;  // held with C
};

void PrintTo(const CopyCase& copyCase, std::ostream* out)
{
    *out << copyCase.name;
}

class CopyKeyTest : public ClipboardTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyKeyTest, PlacesTheSixteenByteTextBlock)
{
    const CopyCase& copyCase = GetParam();
    StartOverPatch(kUnderTheSamplePoint, copyCase.settings);
    ClipboardText clipboard;
    ASSERT_TRUE(CopyFromLens(&clipboard, copyCase.modifiers));
    EXPECT_EQ("0,128,255", clipboard.text);
    EXPECT_EQ(16u, clipboard.size);
    EXPECT_EQ(kPatchColorBlock, clipboard.bytes);
}

const LensSettingsRecord kNoColorText = {160, 8, 0, 1, 1, 1, 0};

const CopyCase kCopyCases[] = {
    {"CtrlC", kBuiltInSettings, CtrlModifier},
    {"CtrlShiftC", kBuiltInSettings, CtrlModifier | ShiftModifier},
    {"CtrlCWithoutTheColorText", kNoColorText, CtrlModifier},
};

INSTANTIATE_TEST_SUITE_P(Keys, CopyKeyTest, ::testing::ValuesIn(kCopyCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                             return std::string(info.param.name);
                         });

// The patch ends at the sample point: one pixel to the right the lens
// samples the backdrop's own pattern.
TEST_F(ClipboardTest, SecondCopyAfterANudgeReplacesTheFirst)
{
    StartOverPatch({502, 374, 513, 394}, kBuiltInSettings);
    ClipboardText first;
    ASSERT_TRUE(CopyFromLens(&first));
    EXPECT_EQ("0,128,255", first.text);

    TapKey(VK_RIGHT);
    ASSERT_TRUE(WaitForPosition(lens.window, {433, 304}));
    ASSERT_EQ(0, WaitForLensFrame(lens.window, BackdropPicture(options), kBuiltInSettings).badBlocks);
    ClipboardText second;
    ASSERT_TRUE(CopyFromLens(&second));
    std::string text = ExpectedColorText(BackdropColor(513, 384));
    EXPECT_EQ(text, second.text);
    EXPECT_EQ(16u, second.size);
    std::vector<unsigned char> block(text.begin(), text.end());
    block.resize(16, 0);
    EXPECT_EQ(block, second.bytes);
}

// A zoom key repaints before it returns, so a copy typed right behind it
// takes the new frame's colour. At zoom 9 the sample point magnifies screen
// pixel (511, 383), at zoom 8 (512, 384): only the first is in the patch.
TEST_F(ClipboardTest, CopyRightAfterAZoomKeyTakesTheNewFramesColor)
{
    StartOverPatch({511, 374, 512, 394}, kBuiltInSettings);
    ClipboardText atEight;
    ASSERT_TRUE(CopyFromLens(&atEight));
    EXPECT_EQ(ExpectedColorText(BackdropColor(512, 384)), atEight.text);

    TapKey('Z', CtrlModifier);
    ClipboardText atNine;
    ASSERT_TRUE(CopyFromLens(&atNine));
    EXPECT_EQ("0,128,255", atNine.text);
}

// Ctrl+Z behind the copy: once the frame shows zoom 9 the copy has been
// handled, and it found the clipboard held by the test.
TEST_F(ClipboardTest, CopyWhileAnotherProgramHoldsTheClipboardChangesNothing)
{
    StartOverPatch(kUnderTheSamplePoint, kBuiltInSettings);
    DWORD sequence = ClipboardSequence();
    ASSERT_TRUE(HoldClipboard());
    TapKey('C', CtrlModifier);
    TapKey('Z', CtrlModifier);
    FrameComparison frame =
        WaitForLensFrame(lens.window, BackdropPicture(options), WithZoom(kBuiltInSettings, 9));
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    ReleaseClipboard();

    EXPECT_EQ(sequence, ClipboardSequence());
    ClipboardText clipboard;
    ASSERT_TRUE(ReadClipboardText(&clipboard));
    EXPECT_EQ("before", clipboard.text);
    // The lens did not leave the clipboard open or owned: a copy now works.
    ClipboardText after;
    ASSERT_TRUE(CopyFromLens(&after));
    EXPECT_EQ("0,128,255", after.text);
}

}  // namespace
