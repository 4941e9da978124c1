// Kestrum tests - the test's session: one registry of everything the support
// makes for a test, each registered where it is made with how to end it:
// processes started, windows opened, folders made, hooks set in other
// processes, names blocked on the host, buttons held down, the clipboard
// held open. EndTestSession, which a test's teardown calls, ends them all,
// the newest first; should the test process die, the processes it started
// die with it (processes.h).
#pragma once

#include <functional>

// Names one thing in the session; 0 names none.
using SessionItem = unsigned;

// Registers how to end something just made.
SessionItem AddToSession(std::function<void()> end);

// Ends one thing now, as a test or a helper does before the test's end,
// and takes it out of the session. Nothing for 0 or an item already ended.
void EndSessionItem(SessionItem item);

// Takes one thing out of the session without ending it: ended some other
// way, or kept past the test.
void LeaveSession(SessionItem item);

// Ends everything in the session, the newest first, what an end adds
// meanwhile too. Safe to call more than once.
void EndTestSession();
