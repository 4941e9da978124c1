// Kestrum tests - the test process's own GDI handle table. Where the
// program under test runs in the test's own process (its shell and
// rendering libraries linked in), its GDI objects are counted by what is
// left: the table is filled with pens and emptied again.
#pragma once

#include <windows.h>

#include <vector>

// Pens that fill the calling process's GDI handle table but for
// `freeSlots` free slots; DeletePens frees them.
std::vector<HPEN> FillGdiTableBut(int freeSlots);
void DeletePens(std::vector<HPEN>* pens);

// How many more GDI objects the calling process could make now.
int FreeGdiSlots();
