// Kestrum - the still copy of the primary screen that the lens magnifies.
#pragma once

#include <windows.h>

struct ScreenSnapshotRecord {
    HDC dc;               // memory context holding the copy; empty: no snapshot
    HBITMAP bitmap;       // W x H copy of the screen, selected into dc
    HGDIOBJ priorBitmap;  // dc's own bitmap, selected back before dc goes;
                          // empty while bitmap is not selected
};

// The snapshot held between messages; snapshot coordinates are screen
// coordinates.
extern ScreenSnapshotRecord ScreenSnapshot;

// Copies the whole primary screen into ScreenSnapshot, in place of any
// snapshot held. When the screen cannot be read (no screen context, no
// memory for the copy, a failed copy) no snapshot is held afterwards.
void CaptureScreen();

// Frees the snapshot; harmless when none is held.
void ReleaseSnapshot();
