// Kestrum - the still copy of the primary screen that the lens magnifies.
#pragma once

#include <windows.h>

struct ScreenSnapshotRecord {
    HDC dc;               // memory context holding the copy; empty: no snapshot
    HBITMAP bitmap;       // W x H copy of the screen, selected into dc
    HGDIOBJ priorBitmap;  // dc's own bitmap, selected back before dc goes
};

// The snapshot held between messages; snapshot coordinates are screen
// coordinates.
extern ScreenSnapshotRecord ScreenSnapshot;

// Copies the whole primary screen into ScreenSnapshot. Called by the paint
// only while ScreenSnapshot.dc is empty.
void CaptureScreen();

// Frees the snapshot; harmless when none is held.
void ReleaseSnapshot();
