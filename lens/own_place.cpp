// Kestrum - the place the lens last moved itself to.
#include "lens/own_place.h"

namespace {

// Moves whose answer may still come late: more than a burst of quick taps
// or a fast drag makes before the window manager answers the first.
const int kUnansweredMoves = 64;

struct OwnPlaceRecord {
    bool known;
    LensPoint latest;
    // The places of the moves before the latest that are not yet answered,
    // oldest first: a late answer names one of them. The place the lens
    // stood at before its first move is none: nothing answers it.
    LensPoint unanswered[kUnansweredMoves];
    int count;
};

OwnPlaceRecord ownPlace;

bool SamePoint(LensPoint a, LensPoint b)
{
    return a.x == b.x && a.y == b.y;
}

// Forgets the unanswered moves up to and including the one at `index`:
// answers come in the order of the moves.
void DropAnsweredUpTo(int index)
{
    int kept = ownPlace.count - index - 1;
    for (int i = 0; i < kept; ++i)
        ownPlace.unanswered[i] = ownPlace.unanswered[index + 1 + i];
    ownPlace.count = kept;
}

// The oldest unanswered move to `place`, or -1: the answer that comes now
// is that of the oldest move still waiting for one.
int UnansweredIndexOf(LensPoint place)
{
    for (int i = 0; i < ownPlace.count; ++i)
        if (SamePoint(ownPlace.unanswered[i], place))
            return i;
    return -1;
}

void ForgetOwnPlace()
{
    ownPlace.known = false;
    ownPlace.count = 0;
}

}  // namespace

void NoteOwnMove(LensPoint to)
{
    if (ownPlace.known) {
        if (ownPlace.count == kUnansweredMoves)
            DropAnsweredUpTo(0);
        ownPlace.unanswered[ownPlace.count++] = ownPlace.latest;
    }
    ownPlace.known = true;
    ownPlace.latest = to;
}

void NoteReportedPlace(LensPoint reported)
{
    if (!ownPlace.known)
        return;
    int index = UnansweredIndexOf(reported);
    if (index >= 0)
        DropAnsweredUpTo(index);
    else if (SamePoint(reported, ownPlace.latest))
        ownPlace.count = 0;
    else
        ForgetOwnPlace();
}

bool OwnPlace(LensPoint* place)
{
    if (ownPlace.known)
        *place = ownPlace.latest;
    return ownPlace.known;
}
