// Kestrum - tests of LoadSettings and ReloadZoom on real files: the probe is
// copied into a fresh directory, with or without a "Brelix.ini", and run there.
// The platform's own INI functions read and write the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "settings/lens_settings.h"
#include "tests/settings/probe_run.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/run_folders.h"

bool operator==(const LensSettingsRecord& a, const LensSettingsRecord& b)
{
    return a.size == b.size && a.zoom == b.zoom && a.edge == b.edge && a.round == b.round &&
           a.grip == b.grip && a.cross == b.cross && a.color == b.color;
}

void PrintTo(const LensSettingsRecord& s, std::ostream* os)
{
    *os << "{size " << s.size << ", zoom " << s.zoom << ", edge " << s.edge << ", round "
        << s.round << ", grip " << s.grip << ", cross " << s.cross << ", color " << s.color << "}";
}

namespace {

const wchar_t kFileName[] = L"Brelix.ini";
const wchar_t kProbeName[] = L"p.exe";

// What a first run writes, line by line.
const char kCreatedLines[] =
    "[Setting]\nSize=160\nZoom=8\nEdge=0\nRound=1\nGrip=1\nCross=1\nColor=1\n";

LensSettingsRecord Settings(int32_t size, int32_t zoom, int32_t edge = 0, int32_t round = 1,
                            int32_t grip = 1, int32_t cross = 1, int32_t color = 1)
{
    return {size, zoom, edge, round, grip, cross, color};
}

std::vector<std::wstring> SortedNames(std::vector<std::wstring> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Where a settings file could land when a path goes wrong: `dir` and every
// directory above it, the current directory, and the Windows directory, where
// the INI functions put a file named without a directory.
std::vector<std::wstring> PlacesToCheck(const std::wstring& dir)
{
    std::vector<std::wstring> places;
    std::wstring d = dir;
    for (;;) {
        places.push_back(d);
        size_t cut = d.find_last_of(L'\\');
        if (cut == std::wstring::npos || cut <= 2)
            break;
        d.erase(cut);
    }
    places.push_back(d.substr(0, 2));  // the drive's root
    wchar_t current[MAX_PATH];
    DWORD currentLength = GetCurrentDirectoryW(MAX_PATH, current);
    if (currentLength > 0 && currentLength < MAX_PATH)
        places.push_back(current);
    wchar_t windows[MAX_PATH];
    UINT windowsLength = GetWindowsDirectoryW(windows, MAX_PATH);
    if (windowsLength > 0 && windowsLength < MAX_PATH)
        places.push_back(windows);
    return places;
}

::testing::AssertionResult NoSettingsFileFrom(const std::wstring& dir)
{
    for (const std::wstring& place : PlacesToCheck(dir)) {
        std::wstring file = Child(place, kFileName);
        if (PathExists(file))
            return ::testing::AssertionFailure() << "found " << AnsiPath(file);
    }
    return ::testing::AssertionSuccess();
}

// A directory under `base` whose full path is exactly `length` characters.
std::wstring NestedDirectoryOfLength(const std::wstring& base, size_t length)
{
    std::wstring dir = base;
    wchar_t letter = L'a';
    while (dir.size() < length) {
        size_t rest = length - dir.size();
        size_t part = rest - 1;
        if (part > 100)
            part = rest - 101 >= 2 ? 100 : 90;
        dir += L"\\" + std::wstring(part, letter);
        letter = letter == L'z' ? L'a' : letter + 1;
    }
    return dir;
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeRunFolder(L"kestrum-settings");
        ASSERT_FALSE(dir.empty());
    }

    void TearDown() override
    {
        FinishProbe(&probe);
        if (!dir.empty()) {
            EXPECT_TRUE(RemoveTree(dir));
        }
    }

    std::wstring IniPath() const { return Child(dir, kFileName); }

    // Copies the probe into `where` as `exeName`, starts it and reads what
    // LoadSettings gave.
    ::testing::AssertionResult StartProbeIn(const std::wstring& where, const std::wstring& exeName,
                                            LoadResult* result)
    {
        std::wstring exe = Child(where, exeName);
        if (!CopyProbeTo(exe))
            return ::testing::AssertionFailure() << "cannot copy the probe";
        DWORD error = 0;
        if (!StartProbe(exe, &probe, &error))
            return ::testing::AssertionFailure() << "cannot start the probe, error " << error;
        if (!ReadLoadResult(&probe, result))
            return ::testing::AssertionFailure() << "no answer from the probe";
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult StartProbeHere(LoadResult* result)
    {
        return StartProbeIn(dir, kProbeName, result);
    }

    std::string ExpectedPath(const std::wstring& where) const
    {
        return AnsiPath(Child(where, kFileName));
    }

    std::wstring dir;
    ProbeRun probe;
};

TEST_F(SettingsFileTest, FirstRunCreatesTheFileWithTheBuiltInValues)
{
    LoadResult first;
    ASSERT_TRUE(StartProbeHere(&first));
    EXPECT_EQ(first.settings, kBuiltInSettings);
    EXPECT_EQ(first.settingsPath, ExpectedPath(dir));
    std::string created;
    ASSERT_TRUE(ReadFileBytes(IniPath(), &created));
    EXPECT_EQ(JoinedLines(created), kCreatedLines);
    EXPECT_TRUE(NoSettingsFileFrom(dir.substr(0, dir.find_last_of(L'\\'))));
    int32_t zoom = 0;
    ASSERT_TRUE(ReloadZoomInProbe(&probe, &zoom));
    EXPECT_EQ(zoom, 8);
    EXPECT_EQ(FinishProbe(&probe), 0);

    // The next start reads what the first one wrote, and writes nothing.
    LoadResult second;
    ASSERT_TRUE(StartProbeHere(&second));
    EXPECT_EQ(second.settings, kBuiltInSettings);
    EXPECT_EQ(FinishProbe(&probe), 0);
    std::string after;
    ASSERT_TRUE(ReadFileBytes(IniPath(), &after));
    EXPECT_EQ(after, created);
}

// A settings file as the user left it, and the settings it gives.
struct FileCase {
    const char* name;
    const char* content;
    LensSettingsRecord expected;
    int32_t reloadedZoom;  // after a double click on the unchanged file
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsFileContentTest : public SettingsFileTest,
                                public ::testing::WithParamInterface<FileCase> {};

TEST_P(SettingsFileContentTest, ReadsValidatesAndLeavesTheFileAlone)
{
    const FileCase& c = GetParam();
    ASSERT_TRUE(WriteFileBytes(IniPath(), c.content));
    LoadResult result;
    ASSERT_TRUE(StartProbeHere(&result));
    EXPECT_EQ(result.settings, c.expected);
    EXPECT_EQ(result.settingsPath, ExpectedPath(dir));
    int32_t zoom = 0;
    ASSERT_TRUE(ReloadZoomInProbe(&probe, &zoom));
    EXPECT_EQ(zoom, c.reloadedZoom);
    EXPECT_EQ(FinishProbe(&probe), 0);
    std::string after;
    ASSERT_TRUE(ReadFileBytes(IniPath(), &after));
    EXPECT_EQ(after, c.content);
}

const FileCase kFileCases[] = {
    {"Empty", "", Settings(160, 8), 16},
    {"SectionOnly", "[Setting]\r\n", Settings(160, 8), 16},
    {"AllSeven", "[Setting]\r\nSize=200\r\nZoom=4\r\nEdge=1\r\nRound=0\r\nGrip=0\r\nCross=0\r\nColor=0\r\n",
     Settings(200, 4, 1, 0, 0, 0, 0), 4},
    {"Size15", "[Setting]\r\nSize=15\r\n", Settings(160, 8), 16},
    {"Size16", "[Setting]\r\nSize=16\r\n", Settings(16, 8), 16},
    {"Size600", "[Setting]\r\nSize=600\r\n", Settings(600, 8), 16},
    {"Size601", "[Setting]\r\nSize=601\r\n", Settings(160, 8), 16},
    {"Size0", "[Setting]\r\nSize=0\r\n", Settings(160, 8), 16},
    {"SizeMinus20", "[Setting]\r\nSize=-20\r\n", Settings(160, 8), 16},
    {"Zoom0", "[Setting]\r\nZoom=0\r\n", Settings(160, 2), 2},
    {"ZoomMinus3", "[Setting]\r\nZoom=-3\r\n", Settings(160, 2), 2},
    {"Zoom1", "[Setting]\r\nZoom=1\r\n", Settings(160, 1), 1},
    {"ZoomMissing", "[Setting]\r\nSize=300\r\nEdge=1\r\n", Settings(300, 8, 1), 16},
    {"Size16Zoom17", "[Setting]\r\nSize=16\r\nZoom=17\r\n", Settings(16, 16), 16},
    {"Size700Zoom300", "[Setting]\r\nSize=700\r\nZoom=300\r\n", Settings(160, 160), 160},
    {"Size10Zoom100", "[Setting]\r\nSize=10\r\nZoom=100\r\n", Settings(160, 100), 100},
    {"FlagsUnvalidated", "[Setting]\r\nEdge=2\r\nRound=-1\r\nGrip=0\r\nCross=7\r\nColor=-5\r\n",
     Settings(160, 8, 2, -1, 0, 7, -5), 16},
    {"RoundTwo", "[Setting]\r\nRound=2\r\n", Settings(160, 8, 0, 2), 16},
    {"RoundZero", "[Setting]\r\nRound=0\r\n", Settings(160, 8, 0, 0), 16},
    {"KeysInLowerCase", "[Setting]\r\nsize=300\r\nzoom=3\r\nround=0\r\n", Settings(300, 3, 0, 0), 3},
    {"SectionInLowerCase", "[setting]\r\nSize=300\r\nZoom=3\r\n", Settings(300, 3), 3},
    {"AllInUpperCase", "[SETTING]\r\nSIZE=300\r\nCOLOR=0\r\n", Settings(300, 8, 0, 1, 1, 1, 0), 16},
    {"KeysInAnotherSectionOnly", "[Settings]\r\nSize=300\r\nZoom=3\r\nEdge=1\r\n", Settings(160, 8), 16},
    {"AnotherSectionBeside", "[Other]\r\nSize=300\r\n[Setting]\r\nZoom=3\r\n[More]\r\nZoom=9\r\n",
     Settings(160, 3), 3},
    {"UnknownKeysIgnored", "[Setting]\r\nWidth=300\r\nZoom=5\r\n", Settings(160, 5), 5},
    {"UnixLineEnds", "[Setting]\nSize=120\nZoom=6\n", Settings(120, 6), 6},
};

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileContentTest, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                             return std::string(info.param.name);
                         });

// One step of a session: the file as it is before a double click (null:
// deleted), and the zoom the double click gives.
struct ReloadStep {
    const char* content;
    int32_t zoom;
};

TEST_F(SettingsFileTest, ReloadZoomReadsTheFileAfreshEachTime)
{
    ASSERT_TRUE(WriteFileBytes(IniPath(), "[Setting]\r\nZoom=4\r\n"));
    LoadResult result;
    ASSERT_TRUE(StartProbeHere(&result));
    EXPECT_EQ(result.settings, Settings(160, 4));
    const ReloadStep steps[] = {
        {"[Setting]\r\nZoom=4\r\n", 4},
        {"[Setting]\r\nZoom=0\r\n", 2},
        {"[Setting]\r\nZoom=999\r\n", 160},
        {"[Setting]\r\nZoom=12\r\n", 12},
        {"[Setting]\r\nZoom=-1\r\n", 2},
        {"[Setting]\r\nSize=100\r\n", 16},  // missing key; Size is not read again
        {"[Setting]\r\nZoom=160\r\n", 160},
        {"[Other]\r\nZoom=3\r\n", 16},
        {nullptr, 16},
    };
    for (const ReloadStep& step : steps) {
        SCOPED_TRACE(step.content ? step.content : "(deleted)");
        if (step.content)
            ASSERT_TRUE(WriteFileBytes(IniPath(), step.content));
        else
            ASSERT_TRUE(DeleteFileAt(IniPath()));
        int32_t zoom = 0;
        ASSERT_TRUE(ReloadZoomInProbe(&probe, &zoom));
        EXPECT_EQ(zoom, step.zoom);
    }
    EXPECT_EQ(FinishProbe(&probe), 0);
    EXPECT_FALSE(PathExists(IniPath()));
}

TEST_F(SettingsFileTest, ReloadZoomHoldsTheDefaultToASmallSize)
{
    ASSERT_TRUE(WriteFileBytes(IniPath(), "[Setting]\r\nSize=16\r\nZoom=3\r\n"));
    LoadResult result;
    ASSERT_TRUE(StartProbeHere(&result));
    EXPECT_EQ(result.settings, Settings(16, 3));
    const ReloadStep steps[] = {
        {"[Setting]\r\nSize=16\r\nZoom=17\r\n", 16},
        {"[Setting]\r\nSize=16\r\n", 16},
        {"[Setting]\r\nSize=16\r\nZoom=15\r\n", 15},
    };
    for (const ReloadStep& step : steps) {
        SCOPED_TRACE(step.content);
        ASSERT_TRUE(WriteFileBytes(IniPath(), step.content));
        int32_t zoom = 0;
        ASSERT_TRUE(ReloadZoomInProbe(&probe, &zoom));
        EXPECT_EQ(zoom, step.zoom);
    }
    EXPECT_EQ(FinishProbe(&probe), 0);
}

TEST_F(SettingsFileTest, LoadingAndReloadingLeaveTheBytesAsTheyWere)
{
    // Odd spacing, a comment, blank lines and no final line break: any
    // rewrite by the INI functions would show.
    const std::string content =
        "; lens\r\n[Setting]\r\nSize = 120\r\n\r\nZoom=6 \r\nColor=0\r\n[Other]\r\nX=1";
    ASSERT_TRUE(WriteFileBytes(IniPath(), content));
    LoadResult result;
    ASSERT_TRUE(StartProbeHere(&result));
    EXPECT_EQ(result.settings, Settings(120, 6, 0, 1, 1, 1, 0));
    for (int i = 0; i < 3; ++i) {
        int32_t zoom = 0;
        ASSERT_TRUE(ReloadZoomInProbe(&probe, &zoom));
        EXPECT_EQ(zoom, 6);
    }
    EXPECT_EQ(FinishProbe(&probe), 0);
    std::string after;
    ASSERT_TRUE(ReadFileBytes(IniPath(), &after));
    EXPECT_EQ(after, content);
}

// Where the executable lies: its directory's full path, `ansiLength` bytes
// long in the ANSI code page. With `doubleByteChars`, the path starts with a
// name of that many characters that take two bytes each there, so the path
// has fewer characters than bytes.
struct PathCase {
    const char* name;
    size_t doubleByteChars;
    size_t ansiLength;
    const wchar_t* exeName;
    bool fileNamed;  // "\Brelix.ini" fits within 260 bytes
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsPathLengthTest : public SettingsFileTest,
                               public ::testing::WithParamInterface<PathCase> {};

TEST_P(SettingsPathLengthTest, NamesTheFileOnlyWhenItFits)
{
    const PathCase& c = GetParam();
    std::wstring start = dir;
    bool exact = false;
    if (c.doubleByteChars > 0) {
        start = Child(dir, std::wstring(c.doubleByteChars, L'\u955C'));
        size_t bytes = AnsiPath(start, &exact).size();
        if (!exact || bytes != start.size() + c.doubleByteChars)
            GTEST_SKIP() << "needs a double-byte ANSI code page such as 936";
    }
    size_t startBytes = AnsiPath(start).size();
    // Plain letters make up the rest, one byte each.
    std::wstring deep = NestedDirectoryOfLength(start, start.size() + c.ansiLength - startBytes);
    ASSERT_EQ(AnsiPath(deep, &exact).size(), c.ansiLength);
    ASSERT_TRUE(exact);
    ASSERT_TRUE(MakeDirectories(deep));
    std::wstring exe = Child(deep, c.exeName);
    ASSERT_TRUE(CopyProbeTo(exe));
    DWORD error = 0;
    if (!StartProbe(exe, &probe, &error)) {
        ASSERT_GE(exe.size(), static_cast<size_t>(MAX_PATH))
            << "a shorter path must start, error " << error;
        GTEST_SKIP() << "this platform cannot start a process from a path of " << exe.size()
                     << " characters (error " << error << ")";
    }
    LoadResult result;
    ASSERT_TRUE(ReadLoadResult(&probe, &result));
    EXPECT_EQ(result.settings, kBuiltInSettings);
    int32_t zoom = 0;
    ASSERT_TRUE(ReloadZoomInProbe(&probe, &zoom));
    EXPECT_EQ(FinishProbe(&probe), 0);
    if (c.fileNamed) {
        EXPECT_EQ(result.settingsPath, ExpectedPath(deep));
        EXPECT_EQ(result.settingsPath.size(), c.ansiLength + 11);
        std::string created;
        ASSERT_TRUE(ReadFileBytes(Child(deep, kFileName), &created));
        EXPECT_EQ(JoinedLines(created), kCreatedLines);
        EXPECT_EQ(zoom, 8);
    } else {
        EXPECT_EQ(result.settingsPath, "");
        EXPECT_TRUE(NoSettingsFileFrom(deep));
        EXPECT_EQ(zoom, 16);
    }
}

// "p.exe" adds 6 to the directory, "\Brelix.ini" 11; a path holds at most
// 259 and GetModuleFileNameA cuts one of 260 or more short.
const PathCase kPathCases[] = {
    {"FileFitsExactly", 0, 248, L"p.exe", true},
    {"FileOneTooLong", 0, 249, L"p.exe", false},
    {"FileTwoTooLong", 0, 250, L"p.exe", false},
    {"LongestExecutablePathFileFits", 0, 235, L"settings-probe-long.exe", true},
    {"LongestExecutablePathFileTooLong", 0, 253, L"p.exe", false},
    {"ExecutablePathFillsTheBuffer", 0, 254, L"p.exe", false},
    {"ExecutablePathBeyond260", 0, 294, L"p.exe", false},
    // Fewer than 260 characters, so the platform starts them, but as many
    // bytes as the plain names above.
    {"DoubleByteFileFitsExactly", 60, 248, L"p.exe", true},
    {"DoubleByteFileOneTooLong", 60, 249, L"p.exe", false},
    {"DoubleByteExecutablePathFillsTheBuffer", 60, 254, L"p.exe", false},
    {"DoubleByteExecutablePathCutShort", 60, 300, L"p.exe", false},
};

INSTANTIATE_TEST_SUITE_P(Paths, SettingsPathLengthTest, ::testing::ValuesIn(kPathCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SettingsFileTest, AFileBeyondTheLengthLimitIsNotRead)
{
    std::wstring deep = NestedDirectoryOfLength(dir, 249);
    ASSERT_TRUE(MakeDirectories(deep));
    const std::string content = "[Setting]\r\nSize=300\r\nZoom=3\r\n";
    std::wstring file = Child(deep, kFileName);
    ASSERT_TRUE(WriteFileBytes(file, content));
    LoadResult result;
    ASSERT_TRUE(StartProbeIn(deep, kProbeName, &result));
    EXPECT_EQ(result.settings, kBuiltInSettings);
    int32_t zoom = 0;
    ASSERT_TRUE(ReloadZoomInProbe(&probe, &zoom));
    EXPECT_EQ(zoom, 16);
    EXPECT_EQ(FinishProbe(&probe), 0);
    std::string after;
    ASSERT_TRUE(ReadFileBytes(file, &after));
    EXPECT_EQ(after, content);
}

// `path` as the ANSI functions would give it back: characters that the code
// page cannot spell become a look-alike or '?'.
std::wstring AnsiLookAlike(const std::wstring& path)
{
    char ansi[MAX_PATH];
    wchar_t back[MAX_PATH];
    if (WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, ansi, MAX_PATH, nullptr, nullptr) == 0 ||
        MultiByteToWideChar(CP_ACP, 0, ansi, -1, back, MAX_PATH) == 0)
        return std::wstring();
    return back;
}

// A directory name and a file name for the executable; whether the ANSI code
// page in force spells them decides what the lens may do.
struct NameCase {
    const char* label;
    const wchar_t* directory;
    const wchar_t* exeName;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.label;
}

class SettingsDirectoryNameTest : public SettingsFileTest,
                                  public ::testing::WithParamInterface<NameCase> {
protected:
    // The file is created beside the probe, under no other name, and read
    // there on the next start.
    void ExpectFileBeside(const std::wstring& where, const std::wstring& exeName)
    {
        LoadResult first;
        ASSERT_TRUE(StartProbeIn(where, exeName, &first));
        EXPECT_EQ(first.settings, kBuiltInSettings);
        EXPECT_EQ(first.settingsPath, ExpectedPath(where));
        EXPECT_EQ(FinishProbe(&probe), 0);
        std::string created;
        ASSERT_TRUE(ReadFileBytes(Child(where, kFileName), &created));
        EXPECT_EQ(JoinedLines(created), kCreatedLines);
        EXPECT_EQ(DirectoryEntries(where), SortedNames({exeName, kFileName}));

        ASSERT_TRUE(WriteFileBytes(Child(where, kFileName), "[Setting]\r\nSize=90\r\nZoom=9\r\n"));
        LoadResult second;
        ASSERT_TRUE(StartProbeIn(where, exeName, &second));
        EXPECT_EQ(second.settings, Settings(90, 9));
        int32_t zoom = 0;
        ASSERT_TRUE(ReloadZoomInProbe(&probe, &zoom));
        EXPECT_EQ(zoom, 9);
        EXPECT_EQ(FinishProbe(&probe), 0);
    }

    // The ANSI path would name "?" (no such file can exist) or a look-alike
    // directory that may well exist: no file is named at all, and one placed
    // in the look-alike is not read.
    void ExpectNoFileNamed(const std::wstring& where, const std::wstring& exeName)
    {
        std::wstring lookAlike = AnsiLookAlike(where);
        bool hasLookAlike = !lookAlike.empty() && lookAlike != where &&
                            lookAlike.find(L'?') == std::wstring::npos;
        const std::string decoy = "[Setting]\r\nSize=300\r\nZoom=3\r\n";
        if (hasLookAlike) {
            ASSERT_TRUE(MakeDirectories(lookAlike));
            ASSERT_TRUE(WriteFileBytes(Child(lookAlike, kFileName), decoy));
        }
        LoadResult result;
        ASSERT_TRUE(StartProbeIn(where, exeName, &result));
        EXPECT_EQ(result.settings, kBuiltInSettings);
        EXPECT_EQ(result.settingsPath, "");
        int32_t zoom = 0;
        ASSERT_TRUE(ReloadZoomInProbe(&probe, &zoom));
        EXPECT_EQ(zoom, 16);
        EXPECT_EQ(FinishProbe(&probe), 0);
        EXPECT_TRUE(NoSettingsFileFrom(where));
        EXPECT_EQ(DirectoryEntries(where), SortedNames({exeName}));
        if (hasLookAlike) {
            std::string after;
            ASSERT_TRUE(ReadFileBytes(Child(lookAlike, kFileName), &after));
            EXPECT_EQ(after, decoy);
        }
    }
};

TEST_P(SettingsDirectoryNameTest, FileOnlyBesideANameTheCodePageSpells)
{
    const NameCase& c = GetParam();
    std::wstring where = Child(dir, c.directory);
    ASSERT_TRUE(MakeDirectories(where));
    bool exact = false;
    std::string ansi = AnsiPath(Child(where, c.exeName), &exact);
    if (exact) {
        SCOPED_TRACE("spelt exactly as " + ansi);
        ExpectFileBeside(where, c.exeName);
    } else {
        SCOPED_TRACE("not spelt exactly: " + ansi);
        ExpectNoFileNamed(where, c.exeName);
    }
}

const NameCase kNameCases[] = {
    {"Spaces", L"with  two spaces", L"p.exe"},
    {"LatinLetters", L"caf\u00e9 \u00c5ngstr\u00f6m \u00fc\u00df", L"p.exe"},
    {"LatinLookAlikes", L"x\u0100\u0141", L"p.exe"},
    {"CyrillicAndChinese", L"lens \u0416\u4e2d", L"p.exe"},
    {"Chinese", L"\u653e\u5927\u955c", L"p.exe"},
    // In code page 936 the second byte of each of these is 0x5C, the code of
    // a backslash.
    {"TrailByteBackslashInDirectory", L"\u4e57\u5213", L"p.exe"},
    {"TrailByteBackslashInExecutable", L"plain", L"\u4e57\u5213.exe"},
};

INSTANTIATE_TEST_SUITE_P(Names, SettingsDirectoryNameTest, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
