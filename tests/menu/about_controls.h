// Kestrum tests - the About box's controls, as the platform made them.
#pragma once

#include <windows.h>

// The controls in the order of the box's template, which is the order the
// dialog manager makes them in.
enum AboutControl { IconControl, VersionLine, CreditLine, ContactLine, CloseMark };

inline HWND AboutControlOf(HWND box, AboutControl which)
{
    HWND control = GetWindow(box, GW_CHILD);
    for (int i = 0; i < which && control != nullptr; ++i)
        control = GetWindow(control, GW_HWNDNEXT);
    return control;
}

// The close mark's black pixels, (column, row) from its top-left: a 7 x 7 X.
const POINT kCloseMarkBlackPixels[] = {
    {1, 0}, {5, 0}, {2, 1}, {4, 1}, {2, 2}, {4, 2}, {3, 3},
    {2, 4}, {4, 4}, {2, 5}, {4, 5}, {1, 6}, {5, 6},
};
