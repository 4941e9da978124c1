// Kestrum command tests - DragLens in the test's own process, fed pointers
// that the one screen here cannot give a real drag: beyond its edges, where
// the drag rule clamps the pointer.
#include <gtest/gtest.h>

#include <windows.h>

#include "settings/settings.h"
#include "shell/commands.h"

namespace {

struct FarDragCase {
    const char* name;
    int32_t size;
    int32_t zoom;
    POINT pointer;  // screen
    POINT lens;     // top-left after the move
};

// The pointer bounds on 1024 x 768: at the defaults -76 ... 1108 across and
// -76 ... 852 down; with S 101 and Z 5, -48 ... 1076 and -48 ... 820.
const FarDragCase kFarDrags[] = {
    {"RightOfAndAboveTheScreen", 160, 8, {2000, -300}, {1024, -160}},
    {"LeftOfAndBelowTheScreen", 101, 5, {-500, 2000}, {-100, 768}},
    {"JustBeyondTheLowerBounds", 160, 8, {-77, -77}, {-160, -160}},
    {"OnTheLowerBounds", 160, 8, {-76, -76}, {-160, -160}},
    {"JustInsideTheLowerBounds", 160, 8, {-75, -75}, {-159, -159}},
    {"JustBeyondTheUpperBounds", 160, 8, {1109, 853}, {1024, 768}},
    {"OnTheUpperBounds", 160, 8, {1108, 852}, {1024, 768}},
    {"JustInsideTheUpperBounds", 160, 8, {1107, 851}, {1023, 767}},
};

void PrintTo(const FarDragCase& drag, std::ostream* out)
{
    *out << drag.name;
}

class DragLensTest : public ::testing::TestWithParam<FarDragCase> {
protected:
    void SetUp() override
    {
        // The bounds above are worked out for this screen.
        ASSERT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
        ASSERT_EQ(768, GetSystemMetrics(SM_CYSCREEN));
        saved = LensSettings;
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, GetParam().size,
                                 GetParam().size, nullptr, nullptr, GetModuleHandleA(nullptr),
                                 nullptr);
        ASSERT_NE(nullptr, window);
    }

    void TearDown() override
    {
        dragging = 0;
        LensSettings = saved;
        if (window != nullptr)
            DestroyWindow(window);
    }

    LensSettingsRecord saved = {};
    HWND window = nullptr;
};

TEST_P(DragLensTest, ClampsThePointerNotTheLens)
{
    const FarDragCase& drag = GetParam();
    LensSettings.size = drag.size;
    LensSettings.zoom = drag.zoom;
    const POINT start = {432, 304};
    SetWindowPos(window, nullptr, start.x, start.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dragging = 1;
    // The message's pointer: client coordinates, each a signed 16-bit half.
    DragLens(window, MAKELPARAM(drag.pointer.x - start.x, drag.pointer.y - start.y));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(drag.lens.x, rect.left);
    EXPECT_EQ(drag.lens.y, rect.top);
    EXPECT_EQ(drag.size, rect.right - rect.left);
}

INSTANTIATE_TEST_SUITE_P(Pointers, DragLensTest, ::testing::ValuesIn(kFarDrags),
                         [](const ::testing::TestParamInfo<FarDragCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
