// Kestrum tests - how many GDI objects a process holds. On Windows
// GetGuiResources tells; Wine answers it with 0, so the objects in use are
// counted by what is left: the handle table is filled with pens and emptied
// again.
#pragma once

#include <windows.h>

#include <vector>

// Pens that fill the calling process's GDI handle table but for
// `freeSlots` free slots; DeletePens frees them.
std::vector<HPEN> FillGdiTableBut(int freeSlots);
void DeletePens(std::vector<HPEN>* pens);

// How many more GDI objects the calling process could make now.
int FreeGdiSlots();
