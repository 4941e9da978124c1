// Kestrum command tests - CopyColorText in the test's own process, where the
// platform's failures can be provoked: a full table of movable memory
// handles, and a clipboard owner that closes the clipboard when it is told
// to give up its content.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "lens/frame.h"
#include "shell/commands.h"
#include "tests/support/test_windows.h"

namespace {

const char kPlainClass[] = "Kestrum Copy Test";
const char kClosingOwnerClass[] = "Kestrum Closing Owner";

// Far more than any table of movable handles seen: beyond it, no limit.
const size_t kMaxFillerHandles = 1 << 20;

// The previous clipboard owner's answer to EmptyClipboard: it closes the
// clipboard, so the emptying fails.
LRESULT CALLBACK ClosingOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROYCLIPBOARD) {
        CloseClipboard();
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A write through a missing block ends the test process at once with the
// fault's code; left alone, Wine would start its debugger and wait.
LONG WINAPI EndProcessOnFault(EXCEPTION_POINTERS*)
{
    return EXCEPTION_EXECUTE_HANDLER;
}

// Puts `text` on the clipboard for `owner` in a fixed block: emptying the
// clipboard later frees no movable handle.
bool PlaceFixedText(HWND owner, const char* text)
{
    if (!OpenClipboard(owner))
        return false;
    bool placed = false;
    if (EmptyClipboard()) {
        size_t size = lstrlenA(text) + 1;
        HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
        if (block != nullptr) {
            CopyMemory(block, text, size);
            placed = SetClipboardData(CF_TEXT, block) != nullptr;
            if (!placed)
                GlobalFree(block);
        }
    }
    CloseClipboard();
    return placed;
}

// The CF_TEXT block on the clipboard, byte for byte; false when there is none.
bool ReadTextBlock(HWND reader, std::vector<unsigned char>* bytes)
{
    if (!OpenClipboard(reader))
        return false;
    HANDLE data = GetClipboardData(CF_TEXT);
    const unsigned char* text =
        data != nullptr ? static_cast<const unsigned char*>(GlobalLock(data)) : nullptr;
    if (text != nullptr) {
        bytes->assign(text, text + GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text != nullptr;
}

std::vector<unsigned char> BlockOf(const char* text)
{
    std::vector<unsigned char> block(text, text + lstrlenA(text));
    block.resize(16, 0);
    return block;
}

// A block of the clipboard's kind, or null.
HGLOBAL AllocateClipboardKindBlock()
{
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 16);
}

class CopyColorTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUnhandledExceptionFilter(EndProcessOnFault);
        lens = MakeHiddenWindow(kPlainClass, DefWindowProcA);
        ASSERT_NE(nullptr, lens);
        pickedColor = RGB(0, 128, 255);
    }

    void TearDown() override
    {
        FreeFiller();
        if (closingOwner != nullptr)
            DestroyWindow(closingOwner);
        DestroyWindow(lens);
    }

    // Takes movable handles until the platform gives no more (65535 under
    // Wine here), then gives back `spare` of them; false where there is no
    // such limit.
    bool FillMovableHandles(size_t spare)
    {
        for (HGLOBAL block; filler.size() < kMaxFillerHandles &&
                            (block = GlobalAlloc(GMEM_MOVEABLE, 1)) != nullptr;)
            filler.push_back(block);
        if (filler.size() == kMaxFillerHandles) {
            FreeFiller();
            return false;
        }
        for (size_t i = 0; i < spare; ++i) {
            GlobalFree(filler.back());
            filler.pop_back();
        }
        return true;
    }

    void FreeFiller()
    {
        for (HGLOBAL block : filler)
            GlobalFree(block);
        filler.clear();
    }

    HWND lens = nullptr;
    HWND closingOwner = nullptr;
    std::vector<HGLOBAL> filler;
};

struct BlockCase {
    COLORREF color;
    const char* text;
};

// Freed blocks of the same size, filled with 0xFF, lie ready for reuse: a
// block not zero-filled would show them past the text.
void LeaveDirtyFreedBlocks()
{
    HGLOBAL blocks[8];
    for (HGLOBAL& block : blocks) {
        block = GlobalAlloc(GMEM_MOVEABLE, 16);
        FillMemory(GlobalLock(block), 16, 0xFF);
        GlobalUnlock(block);
    }
    for (HGLOBAL block : blocks)
        GlobalFree(block);
}

TEST_F(CopyColorTextTest, PlacesAMovableSharedZeroFilledBlockOfSixteenBytes)
{
    const BlockCase cases[] = {
        {RGB(0, 128, 255), "0,128,255"},
        {RGB(0, 0, 0), "0,0,0"},
        {0xFFFFFFFF, "255,255,255"},
    };
    for (const BlockCase& block : cases) {
        SCOPED_TRACE(block.text);
        pickedColor = block.color;
        LeaveDirtyFreedBlocks();
        CopyColorText(lens);
        EXPECT_EQ(nullptr, GetOpenClipboardWindow());
        EXPECT_EQ(lens, GetClipboardOwner());

        ASSERT_TRUE(OpenClipboard(lens));
        HANDLE data = GetClipboardData(CF_TEXT);
        ASSERT_NE(nullptr, data);
        EXPECT_EQ(16u, GlobalSize(data));
        EXPECT_NE(0u, GlobalFlags(data) & GMEM_DDESHARE);
        const unsigned char* bytes = static_cast<const unsigned char*>(GlobalLock(data));
        ASSERT_NE(nullptr, bytes);
        // A fixed block's handle is its address; a movable one's is not.
        EXPECT_NE(static_cast<const void*>(data), static_cast<const void*>(bytes));
        EXPECT_EQ(BlockOf(block.text), std::vector<unsigned char>(bytes, bytes + 16));
        GlobalUnlock(data);
        CloseClipboard();
    }
}

// The clipboard was emptied before the block was asked for: it ends empty,
// closed, and nothing was written through a block that does not exist.
TEST_F(CopyColorTextTest, WhenNoBlockCanBeAllocatedNothingIsWrittenAndTheClipboardIsClosed)
{
    ASSERT_TRUE(PlaceFixedText(lens, "before"));
    if (!FillMovableHandles(0))
        GTEST_SKIP() << "movable memory handles are not limited here";
    HGLOBAL probe = AllocateClipboardKindBlock();
    ASSERT_EQ(nullptr, probe) << "a block could still be allocated";

    CopyColorText(lens);
    EXPECT_EQ(nullptr, GetOpenClipboardWindow());
    FreeFiller();
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(ReadTextBlock(lens, &bytes)) << "the clipboard holds a text";
}

// With a single movable handle left, a copy whose emptying fails leaves it
// free: no block is made, or one made is not left behind. The text of the
// previous owner stays.
TEST_F(CopyColorTextTest, WhenEmptyingFailsNothingIsPlacedAndNoBlockIsLeft)
{
    closingOwner = MakeHiddenWindow(kClosingOwnerClass, ClosingOwnerProc);
    ASSERT_NE(nullptr, closingOwner);
    ASSERT_TRUE(PlaceFixedText(closingOwner, "before"));
    if (!FillMovableHandles(1))
        GTEST_SKIP() << "movable memory handles are not limited here";

    CopyColorText(lens);
    EXPECT_EQ(nullptr, GetOpenClipboardWindow());
    HGLOBAL probe = AllocateClipboardKindBlock();
    EXPECT_NE(nullptr, probe) << "the copy left its block behind";
    GlobalFree(probe);
    FreeFiller();
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ReadTextBlock(lens, &bytes));
    EXPECT_EQ(std::string("before"), std::string(bytes.begin(), bytes.end()).c_str());
    EXPECT_EQ(closingOwner, GetClipboardOwner());
}

}  // namespace
