// Kestrum - the place the lens last moved itself to. A window manager
// answers each move in its own time, and the platform takes every answer
// as the window's place, a late one for an earlier move too: the lens keeps
// its own record, and takes the platform's word only for a place it never
// asked for, where something else has moved it.
#pragma once

#include "lens/geometry.h"

// A move the lens has just made itself.
void NoteOwnMove(LensPoint to);

// A place the platform reports for the lens, outside the lens's own moves.
void NoteReportedPlace(LensPoint reported);

// The place the lens last moved itself to, unless something else has moved
// it since; false when the platform's place is the one to use.
bool OwnPlace(LensPoint* place);
