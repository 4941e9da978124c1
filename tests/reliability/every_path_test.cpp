// Kestrum reliability tests - long use on every path a user takes. Each
// path is taken many times on a lens of its own, and the lens's GDI and
// USER objects (tests/support/object_counts.h) and memory are read before
// and after: a path that loses one object each time it is taken, or that
// deletes an object still selected into a DC (which Windows refuses, the
// object then lost), fails, naming the path and what grew.
#include <gtest/gtest.h>

#include <string>

#include "tests/reliability/use_driver.h"
#include "tests/support/test_support.h"

namespace {

// The crosshair crossing of a lens of S 160 at Z 8, and of Z 7: the frame
// point a drag keeps under the pointer.
const int kCrossing = 84;

// Right clicks and double clicks go by turns to the lens's centre and to
// this far from it, inside the circle: two at one place would make a
// double click of two right clicks, and a triple click of a double click.
const POINT kSecondPlace = {28, 36};

// The screen copy: one DIB section and the memory DC it is selected into.
const int kScreenCopyObjects = 2;

// What must be up while the menu is: the menu, its popup and the popup's
// window; while the About box is: the box and its five controls.
const int kMenuUserObjects = 3;
const int kAboutBoxUserObjects = 6;

// How often the About box is opened and closed each way. Without a window
// manager Wine 8 waits 2 s at each box's end.
const int kAboutBoxes = 3;

// The lens's objects and memory at one moment.
struct Reading {
    ProcessObjectCounts objects;
    ProcessFigures memory;
};

std::string BeforeAndAfter(const Reading& before, const Reading& after)
{
    return "\n  before: " + CountsText(before.objects) + "; private bytes " +
           std::to_string(before.memory.privateBytes) + "\n  after:  " +
           CountsText(after.objects) + "; private bytes " +
           std::to_string(after.memory.privateBytes);
}

class EveryPath : public ::testing::Test {
public:
    // The n-th taking of a path (n from 0); false with the reason in
    // `failure`.
    using Step = bool (EveryPath::*)(int n, std::string* failure);

    void SetUp() override { ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop)); }

    void TearDown() override { EndTestSession(); }

    // A lens with `settings` that has the keyboard, the probe in it.
    void StartLens(const LensSettingsRecord& settings)
    {
        ASSERT_TRUE(StartLensWithKeyboard(settings, &lens));
        std::string failure;
        ASSERT_TRUE(AttachLensProbe(lens, &probe, &failure)) << failure;
    }

    // The lens as every path leaves it: in front with the keyboard, every
    // input handled and painted, a snapshot held.
    bool Settle(std::string* failure)
    {
        if (!BringToForeground(lens.window) || !WaitForInputHandled() ||
            !RepaintAndWait(lens.window)) {
            *failure = "the lens did not come back to the front with its input handled";
            return false;
        }
        return true;
    }

    bool Read(Reading* reading)
    {
        std::string failure;
        if (!Settle(&failure) || !CountObjectsOf(lens, probe, &reading->objects, &failure)) {
            ADD_FAILURE() << failure;
            return false;
        }
        reading->memory = ReadProcessFigures(lens.process);
        return true;
    }

    // Takes the path once, to fill the platform's caches, then `times`
    // times between two readings.
    void Take(const char* path, Step step, int times, Reading* before, Reading* after)
    {
        std::string failure;
        ASSERT_TRUE((this->*step)(0, &failure)) << path << ", its first time: " << failure;
        ASSERT_TRUE(Read(before));
        for (int n = 1; n <= times; ++n)
            ASSERT_TRUE((this->*step)(n, &failure)) << path << ", time " << n << ": " << failure;
        ASSERT_TRUE(Read(after));
    }

    // ------------------------------------------------------------ the steps

    bool Paint(int, std::string* failure)
    {
        if (RepaintAndWait(lens.window))
            return true;
        *failure = "the lens did not paint again";
        return false;
    }

    // Right and left by turns, so that the lens stays where it was; each
    // nudge painted before the next, so that no two share a paint.
    bool Nudge(int n, std::string* failure)
    {
        LensPoint at = WindowPosition(lens.window);
        int step = n % 2 == 0 ? 1 : -1;
        TapKey(step > 0 ? VK_RIGHT : VK_LEFT);
        if (WaitForPosition(lens.window, {at.x + step, at.y}) && WaitUntil([&] {
                return AnswersMessages(lens.window) && !PaintPending(lens.window);
            }))
            return true;
        *failure = "the arrow did not move the lens, or it was not painted there";
        return false;
    }

    // Ctrl+Z and Shift+Z by turns, each a paint at once.
    bool Zoom(int n, std::string*)
    {
        TapKey('Z', n % 2 == 0 ? CtrlModifier : ShiftModifier);
        return true;
    }

    bool Copy(int, std::string* failure)
    {
        ClipboardText clipboard;
        if (CopyFromLens(&clipboard) && !clipboard.text.empty())
            return true;
        *failure = "Ctrl+C placed no colour text";
        return false;
    }

    POINT PlaceOnTheLens(int n)
    {
        POINT centre = WindowCentre(lens.window);
        return n % 2 == 0 ? centre : POINT{centre.x + kSecondPlace.x, centre.y + kSecondPlace.y};
    }

    // A double click goes back to the file's zoom and repaints: the zoom
    // goes up a step first, and the colour picked (the sample point's
    // pixel, another at each zoom) tells that it came back.
    bool DoubleClick(int n, std::string* failure)
    {
        ClipboardText atFileZoom, zoomedIn, reset;
        POINT at = PlaceOnTheLens(n);
        if (!CopyFromLens(&atFileZoom) || (TapKey('Z', CtrlModifier), !CopyFromLens(&zoomedIn)) ||
            zoomedIn.text == atFileZoom.text) {
            *failure = "Ctrl+Z did not change the colour picked";
            return false;
        }
        if (!MovePointerTo(at.x, at.y) || !WaitForHitTest(lens.window, at) ||
            !DoubleClickAt(at.x, at.y) || !WaitUntil([&] { return !IsTopmost(lens.window); }) ||
            !CopyFromLens(&reset) || reset.text != atFileZoom.text) {
            *failure = "the double click did not bring the file's zoom back";
            return false;
        }
        return true;
    }

    // A drag of a few moves, away and back to where it began. The press goes
    // by turns to two places, or it would make a double click of the last
    // drag's release.
    bool Drag(int n, std::string* failure)
    {
        LensPoint start = WindowPosition(lens.window);
        POINT press = PlaceOnTheLens(n);
        if (!MovePointerTo(press.x, press.y) || !WaitForHitTest(lens.window, press)) {
            *failure = "the pointer did not reach the lens: " + HitTestName(press);
            return false;
        }
        PressButtonAt(press, LeftButton);
        if (!WaitUntil([&] { return IsTopmost(lens.window); })) {
            ReleaseButton(LeftButton);
            *failure = "the press started no drag";
            return false;
        }
        // Each move puts the crossing under the pointer.
        const POINT kMoves[] = {{12, 0}, {12, 9}, {0, 9}, {0, 0}};
        POINT crossing = {start.x + kCrossing, start.y + kCrossing};
        LensPoint before = start;
        for (const POINT& move : kMoves) {
            LensPoint expected = {start.x + move.x, start.y + move.y};
            if (!DragPointerTo(lens.window, {crossing.x + move.x, crossing.y + move.y}, expected,
                               before, failure)) {
                ReleaseButton(LeftButton);
                return false;
            }
            before = expected;
        }
        ReleaseButton(LeftButton);
        if (WaitUntil([&] { return !IsTopmost(lens.window); }))
            return true;
        *failure = "the release did not end the drag";
        return false;
    }

    // Another window takes the activation, and the lens gets it back: its
    // next paint copies the screen anew.
    bool LoseAndRegainActivation(int, std::string* failure)
    {
        if (other == nullptr)
            other = OpenTestWindow({0, 0, 100, 100}, RGB(0, 0, 255));
        if (other == nullptr || !TakeActivationFrom(lens.window, other)) {
            *failure = "the lens kept the activation";
            return false;
        }
        return Settle(failure);
    }

    bool OpenMenu(int n, HWND* popup)
    {
        return OpenContextMenu(lens.window, PlaceOnTheLens(n), popup);
    }

    // Opens the menu and dismisses it with Esc; the lens's thread is out of
    // the menu once its popup is gone and menu mode left.
    bool MenuOpenedAndDismissed(int n, std::string* failure)
    {
        HWND popup;
        if (!OpenMenu(n, &popup)) {
            *failure = "the right click opened no menu";
            return false;
        }
        if (n == 1 && !ReadUp(&up))
            return false;
        TapKey(VK_ESCAPE);
        DWORD thread = WindowThread(lens.window);
        if (WaitUntil([&] { return !IsWindow(popup) && GuiThreadInfo(thread).flags == 0; }))
            return true;
        *failure = "Esc did not dismiss the menu";
        return false;
    }

    // Opens the About box from the menu.
    bool OpenAbout(int n, HWND* box, std::string* failure)
    {
        HWND popup;
        if (OpenMenu(n, &popup)) {
            TapKey('A');
            if (WaitForAboutBox(lens.window, box) && WaitForPaintedFrame(*box))
                return true;
        }
        *failure = "About from the menu opened no box";
        return false;
    }

    bool WaitForBoxGone(HWND box, const char* how, std::string* failure)
    {
        if (WaitUntil([&] { return !IsWindow(box); }) &&
            WaitUntil([&] { return IsWindowEnabled(lens.window) != FALSE; }))
            return true;
        *failure = std::string(how) + " did not close the box";
        return false;
    }

    bool AboutClosedByKey(int n, WORD key, const char* how, std::string* failure)
    {
        HWND box;
        if (!OpenAbout(n, &box, failure))
            return false;
        if (n == 1 && !ReadUp(&up))
            return false;
        if (!BringToForeground(box)) {
            *failure = "the box did not come to the front";
            return false;
        }
        TapKey(key);
        return WaitForBoxGone(box, how, failure);
    }

    bool AboutClosedByEnter(int n, std::string* failure)
    {
        return AboutClosedByKey(n, VK_RETURN, "Enter", failure);
    }

    bool AboutClosedByEsc(int n, std::string* failure)
    {
        return AboutClosedByKey(n, VK_ESCAPE, "Esc", failure);
    }

    // A press in the close box, a pixel in from the box's top-right corner.
    bool AboutClosedByTheCloseBox(int n, std::string* failure)
    {
        HWND box;
        if (!OpenAbout(n, &box, failure))
            return false;
        if (n == 1 && !ReadUp(&up))
            return false;
        RECT client;
        GetClientRect(box, &client);
        POINT at = {client.right - 2, 2};
        ClientToScreen(box, &at);
        return ClickInBox(box, at, failure) && WaitForBoxGone(box, "the close box", failure);
    }

    // What the lens holds while a path's window is up.
    bool ReadUp(Reading* reading)
    {
        std::string failure;
        if (CountObjectsOf(lens, probe, &reading->objects, &failure))
            return true;
        ADD_FAILURE() << failure;
        return false;
    }

    StartedProcess backdrop = {};
    StartedProcess lens = {};
    LensProbe probe = {};
    HWND other = nullptr;
    Reading up = {};  // read while the path's window is up, for the paths that have one
};

// No object left, nothing deleted while still selected, and memory within
// the allocator's slack. `bitmapsOfThePlatform` more bitmaps are allowed
// where the probe counts: bitmaps the platform made and keeps.
void ExpectNothingLeft(const char* path, const Reading& before, const Reading& after,
                       int bitmapsOfThePlatform = 0)
{
    const ProcessObjectCounts& b = before.objects;
    const ProcessObjectCounts& a = after.objects;
    std::string counts = BeforeAndAfter(before, after);
    if (a.fromPlatform) {
        EXPECT_EQ(b.gdiObjects, a.gdiObjects) << path << ": GDI objects" << counts;
    } else {
        for (int type = 1; type < kGdiObjectTypes; ++type) {
            int kept = type == OBJ_BITMAP ? bitmapsOfThePlatform : 0;
            EXPECT_LE(a.gdiByType[type], b.gdiByType[type] + kept)
                << path << ": GDI objects of type " << type << counts;
        }
    }
    EXPECT_EQ(b.userObjects, a.userObjects) << path << ": USER objects" << counts;
    EXPECT_EQ(0, a.deletesOfSelected)
        << path << ": deletes of objects still selected into a DC, each of which Windows "
        << "refuses, the object then lost" << counts;
    EXPECT_LE(after.memory.privateBytes, before.memory.privateBytes + kPrivateGrowthTolerance)
        << path << ": private bytes" << counts;
}

// ---------------------------------------------------------------- paints, by settings

struct PaintCase {
    const char* name;
    LensSettingsRecord settings;
};

void PrintTo(const PaintCase& paintCase, std::ostream* out)
{
    *out << paintCase.name;
}

class PaintsBySettings : public EveryPath, public ::testing::WithParamInterface<PaintCase> {};

// Every overlay on and off once, round and square, the round edge's mask
// among them, and a zoom that does not divide the size.
TEST_P(PaintsBySettings, PaintsNudgesAndZoomKeysLeaveNothing)
{
    const PaintCase& paintCase = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartLens(paintCase.settings));
    // The probe sees every paint the lens handles, a zoom key's too, which
    // is made at once inside the key's handling.
    const struct {
        const char* name;
        Step step;
        int times;
    } kPaths[] = {
        {"paints", &EveryPath::Paint, 30},
        {"nudges", &EveryPath::Nudge, 30},
        {"zoom keys", &EveryPath::Zoom, 30},
    };
    for (const auto& path : kPaths) {
        Reading before, after;
        ASSERT_NO_FATAL_FAILURE(Take(path.name, path.step, path.times, &before, &after));
        EXPECT_GE(after.objects.paints - before.objects.paints, path.times) << path.name;
        ExpectNothingLeft(path.name, before, after);
    }
}

const PaintCase kPaintCases[] = {
    {"RoundWithEdge", {160, 8, 1, 1, 1, 1, 1}},
    {"RoundWithoutEdge", {160, 8, 0, 1, 1, 1, 1}},
    {"SquareWithEdge", {160, 8, 1, 0, 1, 1, 1}},
    {"SquareWithoutEdge", {160, 8, 0, 0, 1, 1, 1}},
    {"GridOff", {160, 8, 1, 1, 0, 1, 1}},
    {"CrosshairOff", {160, 8, 1, 1, 1, 0, 1}},
    {"ColorTextOff", {160, 8, 1, 1, 1, 1, 0}},
    {"ZoomNotDividingTheSize", {160, 7, 1, 1, 1, 1, 1}},
};

INSTANTIATE_TEST_SUITE_P(Settings, PaintsBySettings, ::testing::ValuesIn(kPaintCases),
                         [](const ::testing::TestParamInfo<PaintCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- input and windows

struct InputCase {
    const char* name;
    EveryPath::Step step;
    int times;
    int userObjectsUp;         // what must be up with the path's window; 0: it has none
    int bitmapsOfThePlatform;  // bitmaps the platform keeps each time
};

void PrintTo(const InputCase& inputCase, std::ostream* out)
{
    *out << inputCase.name;
}

class InputPaths : public EveryPath, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputPaths, LeaveNothing)
{
    const InputCase& path = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartLens({160, 8, 1, 1, 1, 1, 1}));
    Reading before, after;
    ASSERT_NO_FATAL_FAILURE(Take(path.name, path.step, path.times, &before, &after));
    if (path.userObjectsUp > 0) {
        EXPECT_GE(up.objects.userObjects - before.objects.userObjects, path.userObjectsUp)
            << path.name << ": the counts did not see its window up"
            << BeforeAndAfter(before, up);
    }
    ExpectNothingLeft(path.name, before, after, path.bitmapsOfThePlatform * path.times);
}

// Wine never deletes the close mark that the box's static control loaded
// from its template (an SS_BITMAP control frees nothing as it goes;
// Windows's destroys its image): one bitmap a box there.
const InputCase kInputCases[] = {
    {"CtrlC", &EveryPath::Copy, 30, 0, 0},
    {"DoubleClicks", &EveryPath::DoubleClick, 16, 0, 0},
    {"Drags", &EveryPath::Drag, 10, 0, 0},
    {"ActivationLostAndRegained", &EveryPath::LoseAndRegainActivation, 12, 0, 0},
    {"MenuOpenedAndDismissed", &EveryPath::MenuOpenedAndDismissed, 16, kMenuUserObjects, 0},
    {"AboutClosedByTheCloseBox", &EveryPath::AboutClosedByTheCloseBox, kAboutBoxes,
     kAboutBoxUserObjects, 1},
    {"AboutClosedByEnter", &EveryPath::AboutClosedByEnter, kAboutBoxes, kAboutBoxUserObjects,
     1},
    {"AboutClosedByEsc", &EveryPath::AboutClosedByEsc, kAboutBoxes, kAboutBoxUserObjects, 1},
};

INSTANTIATE_TEST_SUITE_P(Paths, InputPaths, ::testing::ValuesIn(kInputCases),
                         [](const ::testing::TestParamInfo<InputCase>& info) {
                             return std::string(info.param.name);
                         });

// The counts see what the lens holds: its screen copy goes with the
// activation and comes back with the next paint.
TEST_F(EveryPath, CountsSeeTheScreenCopyGoAndComeBack)
{
    ASSERT_NO_FATAL_FAILURE(StartLens(kBuiltInSettings));
    Reading active;
    ASSERT_TRUE(Read(&active));
    other = OpenTestWindow({0, 0, 100, 100}, RGB(0, 0, 255));
    ASSERT_TRUE(TakeActivationFrom(lens.window, other)) << "the lens's thread kept an active window";
    Reading inactive;
    std::string failure;
    ASSERT_TRUE(CountObjectsOf(lens, probe, &inactive.objects, &failure)) << failure;
    inactive.memory = ReadProcessFigures(lens.process);
    if (!inactive.objects.fromPlatform) {
        EXPECT_EQ(active.objects.gdiObjects - kScreenCopyObjects, inactive.objects.gdiObjects)
            << BeforeAndAfter(active, inactive);
    }
    Reading again;
    ASSERT_TRUE(Read(&again));
    EXPECT_GT(again.objects.paints, inactive.objects.paints);
    EXPECT_EQ(active.objects.gdiObjects, again.objects.gdiObjects)
        << BeforeAndAfter(active, again);
}

}  // namespace
