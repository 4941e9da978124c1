// Kestrum tests - the lens's record of its own place: late answers of a
// window manager to the lens's own moves leave it, a move made by something
// else ends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lens/own_place.h"

namespace {

struct PlaceStep {
    bool ownMove;  // true: the lens moves itself to `at`; false: the platform reports `at`
    LensPoint at;
};

struct OwnPlaceCase {
    const char* name;
    std::vector<PlaceStep> steps;
    bool known;  // whether the lens keeps its own place after the steps
    LensPoint place;
};

PlaceStep Move(int x, int y)
{
    return {true, {x, y}};
}

PlaceStep Report(int x, int y)
{
    return {false, {x, y}};
}

// The n-th of a run of moves one pixel to the right each, from (10, 10):
// move n goes to (10 + n, 10).
LensPoint RunPlace(int n)
{
    return {10 + n, 10};
}

// Moves 1 to `count` of the run.
std::vector<PlaceStep> RunOfMoves(int count)
{
    std::vector<PlaceStep> steps;
    for (int n = 1; n <= count; ++n)
        steps.push_back({true, RunPlace(n)});
    return steps;
}

// The run's `count` moves, then the answers to moves `first` to `last`, in
// that order.
std::vector<PlaceStep> RunAnswered(int count, int first, int last)
{
    std::vector<PlaceStep> steps = RunOfMoves(count);
    for (int n = first; n <= last; ++n)
        steps.push_back({false, RunPlace(n)});
    return steps;
}

// The record holds the answers of this many moves before the latest.
const int kHeldMoves = 64;

// Every case starts with the lens at (10, 10), as the platform placed it.
const OwnPlaceCase kCases[] = {
    {"NoMoveOfItsOwn", {Report(40, 40)}, false, {0, 0}},
    {"ItsOwnMove", {Move(11, 10)}, true, {11, 10}},
    {"LateAnswersInTheOrderOfTheMoves",
     {Move(11, 10), Move(12, 10), Move(13, 10), Report(11, 10), Report(12, 10)},
     true,
     {13, 10}},
    // As another program would: the place before its first move answers none.
    {"MovedBackToWhereItStartedFrom", {Move(11, 10), Report(10, 10)}, false, {0, 0}},
    {"EveryMoveAnswered",
     {Move(11, 10), Move(12, 10), Report(11, 10), Report(12, 10)},
     true,
     {12, 10}},
    {"SomeAnswersNeverCome", {Move(11, 10), Move(12, 10), Move(13, 10), Report(12, 10)}, true,
     {13, 10}},
    {"ThereAndBack",
     {Move(11, 10), Move(10, 10), Move(11, 10), Report(11, 10), Report(10, 10), Report(11, 10)},
     true,
     {11, 10}},
    {"MovedBySomethingElse", {Move(11, 10), Move(12, 10), Report(300, 200)}, false, {0, 0}},
    {"AnOldPlaceOnceAllAreAnswered",
     {Move(11, 10), Move(12, 10), Report(11, 10), Report(12, 10), Report(11, 10)},
     false,
     {0, 0}},
    {"ItsOwnMoveAfterSomethingElseMovedIt",
     {Move(11, 10), Report(300, 200), Move(301, 200), Move(302, 200), Report(301, 200)},
     true,
     {302, 200}},
    // The bound of the record: the answers of 64 moves before the latest.
    {"AllSixtyFourHeldAnsweredInOrder", RunAnswered(kHeldMoves + 1, 1, kHeldMoves), true,
     RunPlace(kHeldMoves + 1)},
    {"TheOldestHeldAnsweredAtTheBound", RunAnswered(kHeldMoves + 1, 1, 1), true,
     RunPlace(kHeldMoves + 1)},
    // One move more, and the oldest's answer, come so late, is taken for a
    // move by something else.
    {"PastTheBoundTheOldestIsForgotten", RunAnswered(kHeldMoves + 2, 1, 1), false, {0, 0}},
    {"PastTheBoundTheOthersStayHeld", RunAnswered(kHeldMoves + 2, 2, kHeldMoves + 1), true,
     RunPlace(kHeldMoves + 2)},
    {"FarPastTheBoundTheLast64AreHeld", RunAnswered(200, 200 - kHeldMoves, 199), true,
     RunPlace(200)},
    {"FarPastTheBoundAnOlderOneIsForgotten",
     RunAnswered(200, 200 - kHeldMoves - 1, 200 - kHeldMoves - 1), false, {0, 0}},
    // The orders the answers can come in: between the moves, the latest's
    // before the others (which then never come), and one earlier than an
    // answer already come, which no window manager gives: something else.
    {"AnswersBetweenTheMoves",
     {Move(11, 10), Move(12, 10), Report(11, 10), Move(13, 10), Report(12, 10),
      Report(13, 10)},
     true,
     {13, 10}},
    {"TheLatestAnsweredFirst", {Move(11, 10), Move(12, 10), Move(13, 10), Report(13, 10)}, true,
     {13, 10}},
    {"AnEarlierAnswerAfterTheLatest",
     {Move(11, 10), Move(12, 10), Move(13, 10), Report(13, 10), Report(12, 10)}, false, {0, 0}},
    {"AnEarlierAnswerAfterALaterOne",
     {Move(11, 10), Move(12, 10), Move(13, 10), Report(12, 10), Report(11, 10)}, false, {0, 0}},
};

std::string Where(bool known, LensPoint place)
{
    return known ? "(" + std::to_string(place.x) + ", " + std::to_string(place.y) + ")"
                 : "not known";
}

TEST(OwnPlaceTest, FollowsItsOwnMovesThroughLateAnswers)
{
    for (const OwnPlaceCase& row : kCases) {
        // A place the lens never went to ends any record an earlier case left.
        NoteReportedPlace({-30000, -30000});
        for (const PlaceStep& step : row.steps) {
            if (step.ownMove)
                NoteOwnMove(step.at);
            else
                NoteReportedPlace(step.at);
        }
        LensPoint place = {0, 0};
        bool known = OwnPlace(&place);
        EXPECT_EQ(Where(row.known, row.place), Where(known, place)) << row.name;
    }
}

}  // namespace
