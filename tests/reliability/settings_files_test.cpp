// Kestrum reliability tests - whatever the settings file holds, the real
// Kestrum.exe starts within its bounds, shows the frame for the size and zoom
// that the platform's INI reader and the bounds give, and leaves the file
// (or directory) exactly as it was.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

LensSettingsRecord Lens(int32_t size, int32_t zoom)
{
    LensSettingsRecord settings = kBuiltInSettings;
    settings.size = size;
    settings.zoom = zoom;
    return settings;
}

std::string Section(const std::string& lines)
{
    return "[Setting]\r\n" + lines;
}

std::string BinaryGarbage()
{
    std::string bytes;
    for (unsigned i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919u + 13u) % 256u);
    return bytes;
}

// 10 MiB of keys the lens does not name, with its own two at the end.
std::string TenMebibytes()
{
    const std::string filler = "Filler=" + std::string(90, 'y') + "\r\n";
    std::string text = "[Setting]\r\n";
    text.reserve(10u << 20);
    while (text.size() + filler.size() <= (10u << 20))
        text += filler;
    return text + "Size=300\r\nZoom=5\r\n";
}

std::string Utf16WithByteOrderMark(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

struct FileCase {
    const char* name;
    std::string (*content)();  // null: a directory named "Brelix.ini"
    LensSettingsRecord expected;
};

void PrintTo(const FileCase& c, std::ostream* out)
{
    *out << c.name;
}

// The expected values are what Wine's GetPrivateProfileIntA gives, held to
// the bounds: it skips leading blanks, takes an optional sign, reads "0x"
// (lower case only) as hexadecimal, "0b" and "0o" likewise, stops at the first
// other character and wraps beyond 32 bits without saturating.
const FileCase kFileCases[] = {
    {"Empty", [] { return std::string(); }, Lens(160, 8)},
    {"BinaryGarbage", BinaryGarbage, Lens(160, 8)},
    {"TenMebibytesOfText", TenMebibytes, Lens(300, 5)},
    // The 100,000 characters cut to what the reader's buffer holds: 29 ones,
    // wrapped.
    {"ValueOf100000Characters",
     [] { return Section("Size=" + std::string(100000, '1') + "\r\nZoom=5\r\n"); },
     Lens(160, 5)},
    {"LineOf100000CharactersBetweenTheKeys",
     [] { return Section("Size=300\r\nNote=" + std::string(100000, 'x') + "\r\nZoom=5\r\n"); },
     Lens(300, 5)},
    {"SizeEmpty", [] { return Section("Size=\r\n"); }, Lens(160, 8)},
    {"SizeLetters", [] { return Section("Size=abc\r\n"); }, Lens(160, 8)},   // reads 0
    {"SizePlusFive", [] { return Section("Size=+5\r\n"); }, Lens(160, 8)},   // reads 5
    {"SizeHex", [] { return Section("Size=0x10\r\n"); }, Lens(16, 8)},       // reads 16
    {"SizeHexUpperCase", [] { return Section("Size=0X10\r\n"); }, Lens(160, 8)},  // reads 0
    {"SizeLeadingBlank", [] { return Section("Size= 42\r\n"); }, Lens(42, 8)},
    {"SizeTrailingLetters", [] { return Section("Size=42abc\r\n"); }, Lens(42, 8)},
    // 99999999999 wraps to 1215752191.
    {"SizeBeyond32Bits", [] { return Section("Size=99999999999\r\n"); }, Lens(160, 8)},
    // -2147483649 wraps to +2147483647.
    {"SizeBelowInt32", [] { return Section("Size=-2147483649\r\n"); }, Lens(160, 8)},
    {"ZoomEmpty", [] { return Section("Zoom=\r\n"); }, Lens(160, 8)},
    {"ZoomLetters", [] { return Section("Zoom=abc\r\n"); }, Lens(160, 2)},
    {"ZoomPlusFive", [] { return Section("Zoom=+5\r\n"); }, Lens(160, 5)},
    {"ZoomHex", [] { return Section("Zoom=0x10\r\n"); }, Lens(160, 16)},
    {"ZoomLeadingBlank", [] { return Section("Zoom= 42\r\n"); }, Lens(160, 42)},
    {"ZoomTrailingLetters", [] { return Section("Zoom=42abc\r\n"); }, Lens(160, 42)},
    {"ZoomBeyond32Bits", [] { return Section("Zoom=99999999999\r\n"); }, Lens(160, 160)},
    // Wrapped to +2147483647: held to the size, not raised to 2.
    {"ZoomBelowInt32", [] { return Section("Zoom=-2147483649\r\n"); }, Lens(160, 160)},
    // The first of two keys counts.
    {"DuplicateKeys", [] { return Section("Size=300\r\nZoom=5\r\nSize=200\r\nZoom=9\r\n"); },
     Lens(300, 5)},
    // Only the first of two sections of the name is read: its missing Zoom
    // is not taken from the second.
    {"DuplicateSections",
     [] { return Section("Size=300\r\n[Setting]\r\nSize=200\r\nZoom=9\r\n"); }, Lens(300, 8)},
    {"KeysInAnotherSectionOnly", [] { return std::string("[Other]\r\nSize=300\r\nZoom=5\r\n"); },
     Lens(160, 8)},
    // Wine skips a UTF-8 byte-order mark.
    {"Utf8ByteOrderMark", [] { return "\xEF\xBB\xBF" + Section("Size=300\r\nZoom=5\r\n"); },
     Lens(300, 5)},
    {"Utf16", [] { return Utf16WithByteOrderMark(Section("Size=300\r\nZoom=5\r\n")); },
     Lens(300, 5)},
    // Found by the search, unreadable as a file: all defaults.
    {"DirectoryNamedLikeTheFile", nullptr, Lens(160, 8)},
};

class HostileSettingsFile : public ::testing::TestWithParam<FileCase> {
protected:
    void SetUp() override { ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop)); }
    void TearDown() override { EndTestSession(); }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
};

TEST_P(HostileSettingsFile, LensStartsWithinBoundsAndLeavesTheFileAlone)
{
    const FileCase& c = GetParam();
    std::wstring dir = MakeRunFolder(L"kestrum-rel");
    std::wstring ini = Child(dir, L"Brelix.ini");
    std::string content = c.content != nullptr ? c.content() : std::string();
    if (c.content != nullptr)
        ASSERT_TRUE(WriteFileBytes(ini, content));
    else
        ASSERT_TRUE(CreateDirectoryW(ini.c_str(), nullptr));

    ASSERT_TRUE(StartKestrumFrom(dir, dir, &lens));
    EXPECT_TRUE(LensRunsWith(lens, c.expected));
    PostMessageA(lens.window, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    ASSERT_TRUE(WaitForExit(lens, &exitCode));
    EXPECT_EQ(0u, exitCode);

    EXPECT_EQ(std::vector<std::wstring>({L"Brelix.ini", L"Kestrum.exe"}), DirectoryEntries(dir));
    if (c.content == nullptr) {
        EXPECT_TRUE(IsDirectory(ini));
        EXPECT_TRUE(DirectoryEntries(ini).empty());
        return;
    }
    std::string after;
    ASSERT_TRUE(ReadFileBytes(ini, &after));
    EXPECT_EQ(content.size(), after.size());
    EXPECT_TRUE(after == content) << "the file's bytes changed";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileSettingsFile, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
