// Kestrum reliability tests - wherever Kestrum.exe sits, the only settings
// file it reads or creates is the one beside it: names with spaces, with
// letters of the ANSI code page and with letters beyond it, and a path near
// the 260-character limit. Decoy files in the directory above and in the
// current directory must stay unread and untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/test_support.h"

namespace {

const wchar_t kFileName[] = L"Brelix.ini";
const std::string kDecoy = "[Setting]\r\nSize=300\r\nZoom=3\r\n";
const std::string kMine = "[Setting]\r\nSize=90\r\nZoom=9\r\n";
const char kCreatedLines[] =
    "[Setting]\nSize=160\nZoom=8\nEdge=0\nRound=1\nGrip=1\nCross=1\nColor=1\n";

LensSettingsRecord Lens(int32_t size, int32_t zoom)
{
    LensSettingsRecord settings = kBuiltInSettings;
    settings.size = size;
    settings.zoom = zoom;
    return settings;
}

std::string WithoutCarriageReturns(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

struct PathCase {
    const char* name;
    const wchar_t* directory;  // under the test tree; null: padded to the limit
    bool spelt;                // whether the ANSI code page spells it exactly
};

void PrintTo(const PathCase& c, std::ostream* out)
{
    *out << c.name;
}

const PathCase kPathCases[] = {
    {"Spaces", L" with  two spaces\\and  more", true},
    {"AnsiLetters", L"Caf\u00e9 \u00c5ngstr\u00f6m", true},
    {"BeyondTheCodePage", L"lens \u0416\u4e2d", false},
    {"BeyondTheCodePageAbove", L"\u4e2d\\plain", false},
    // Kestrum.exe's path 259 characters long, the file's 258.
    {"NearTheLengthLimit", nullptr, true},
};

// Directories below `base` that make `base`\...\Kestrum.exe 259 characters.
std::wstring PaddedToTheLimit(const std::wstring& base)
{
    const size_t exeLength = 259;
    const size_t tail = std::wstring(L"\\Kestrum.exe").size();
    std::wstring directory = base;
    while (directory.size() + tail < exeLength) {
        size_t room = exeLength - tail - directory.size() - 1;  // after a backslash
        directory += L"\\" + std::wstring(room > 100 ? 100 : room, L'd');
    }
    return directory;
}

class SettingsPlace : public ::testing::TestWithParam<PathCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop));
        tree = MakeRunFolder(L"kestrum-rel");
        current = Child(tree, L"current");
        ASSERT_TRUE(MakeDirectories(current));
        const PathCase& c = GetParam();
        where = c.directory != nullptr ? Child(Child(tree, L"lens"), c.directory)
                                       : PaddedToTheLimit(Child(tree, L"lens"));
        if (c.directory == nullptr) {
            ASSERT_EQ(259u, Child(where, L"Kestrum.exe").size());
        }
        ASSERT_TRUE(MakeDirectories(where));
        ASSERT_TRUE(WriteFileBytes(Child(Parent(where), kFileName), kDecoy));
        ASSERT_TRUE(WriteFileBytes(Child(current, kFileName), kDecoy));
        windowsFileBefore = PathExists(Child(WindowsDirectory(), kFileName));
    }
    void TearDown() override { EndTestSession(); }

    // Starts the lens, checks it, and closes it again with exit code 0.
    void RunLens(const LensSettingsRecord& expected)
    {
        ASSERT_TRUE(StartKestrumFrom(where, current, &lens));
        EXPECT_TRUE(LensRunsWith(lens, expected));
        PostMessageA(lens.window, WM_CLOSE, 0, 0);
        DWORD exitCode = 1;
        ASSERT_TRUE(WaitForExit(lens, &exitCode));
        EXPECT_EQ(0u, exitCode);
    }

    // No settings file but the one beside the lens was read or made.
    void ExpectDecoysUntouched()
    {
        for (const std::wstring& place : {Parent(where), current}) {
            std::string decoy;
            EXPECT_TRUE(ReadFileBytes(Child(place, kFileName), &decoy));
            EXPECT_EQ(kDecoy, decoy);
        }
        EXPECT_EQ(windowsFileBefore, PathExists(Child(WindowsDirectory(), kFileName)));
        EXPECT_EQ(std::vector<std::wstring>({kFileName}), DirectoryEntries(current));
    }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
    std::wstring tree;
    std::wstring current;
    std::wstring where;
    bool windowsFileBefore = false;
};

TEST_P(SettingsPlace, OnlyTheFileBesideTheExecutableCounts)
{
    const PathCase& c = GetParam();
    bool exact = false;
    std::string ansi = AnsiPath(Child(where, L"Kestrum.exe"), &exact);
    ASSERT_EQ(c.spelt, exact) << "the ANSI code page spells the path as " << ansi;
    std::wstring beside = Child(where, kFileName);

    RunLens(Lens(160, 8));
    ExpectDecoysUntouched();
    if (!c.spelt) {
        // No name for the file: built-in values, nothing made anywhere.
        EXPECT_EQ(std::vector<std::wstring>({L"Kestrum.exe"}), DirectoryEntries(where));
        return;
    }
    std::string created;
    ASSERT_TRUE(ReadFileBytes(beside, &created));
    EXPECT_EQ(kCreatedLines, WithoutCarriageReturns(created));
    EXPECT_EQ(std::vector<std::wstring>({kFileName, L"Kestrum.exe"}), DirectoryEntries(where));

    ASSERT_TRUE(WriteFileBytes(beside, kMine));
    RunLens(Lens(90, 9));
    ExpectDecoysUntouched();
    std::string after;
    ASSERT_TRUE(ReadFileBytes(beside, &after));
    EXPECT_EQ(kMine, after);
}

// Where the file cannot be created, the lens runs on the built-in values,
// and a double click, finding no "Zoom", sets the zoom to 16. The platform
// refuses the file because its name leads into a directory that does not
// exist.
TEST(UnwritableDirectory, LensRunsOnTheBuiltInValues)
{
    StartedProcess backdrop = {};
    StartedProcess lens = {};
    struct EndAtExit {
        ~EndAtExit() { EndTestSession(); }
    } endAtExit;
    ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop));
    std::wstring tree = MakeRunFolder(L"kestrum-rel");
    std::wstring where = Child(tree, L"locked");
    std::wstring current = Child(tree, L"current");
    ASSERT_TRUE(MakeDirectories(where) && MakeDirectories(current));
    ASSERT_TRUE(WriteFileBytes(Child(tree, kFileName), kDecoy));
    ASSERT_TRUE(PlaceKestrumIn(where));
    if (!BlockName(Child(where, kFileName)))
        GTEST_SKIP() << "no way here to make a name that refuses a new file";

    ASSERT_TRUE(StartKestrumFrom(where, current, &lens));
    EXPECT_TRUE(LensRunsWith(lens, Lens(160, 8)));
    POINT centre = ScreenPointOf(lens.window, 80, 80);
    ASSERT_TRUE(MovePointerTo(centre.x, centre.y));
    ASSERT_TRUE(WaitForHitTest(lens.window, centre));
    ASSERT_TRUE(DoubleClickAt(centre.x, centre.y));
    FrameComparison frame =
        WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()), Lens(160, 16));
    EXPECT_EQ(0, frame.badBlocks) << frame.firstBad;
    PostMessageA(lens.window, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    ASSERT_TRUE(WaitForExit(lens, &exitCode));
    EXPECT_EQ(0u, exitCode);

    EXPECT_EQ(std::vector<std::wstring>({L"Kestrum.exe"}), DirectoryEntries(where));
    EXPECT_EQ(std::vector<std::wstring>(), DirectoryEntries(current));
    std::string decoy;
    EXPECT_TRUE(ReadFileBytes(Child(tree, kFileName), &decoy));
    EXPECT_EQ(kDecoy, decoy);
}

INSTANTIATE_TEST_SUITE_P(Paths, SettingsPlace, ::testing::ValuesIn(kPathCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
