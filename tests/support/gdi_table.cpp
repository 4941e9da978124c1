// Kestrum tests - the test process's GDI handle table, filled and counted.
#include "tests/support/gdi_table.h"

std::vector<HPEN> FillGdiTableBut(int freeSlots)
{
    std::vector<HPEN> pens;
    for (HPEN pen; (pen = CreatePen(PS_SOLID, 1, 0)) != nullptr;)
        pens.push_back(pen);
    for (int slot = 0; slot < freeSlots && !pens.empty(); ++slot) {
        DeleteObject(pens.back());
        pens.pop_back();
    }
    return pens;
}

void DeletePens(std::vector<HPEN>* pens)
{
    for (HPEN pen : *pens)
        DeleteObject(pen);
    pens->clear();
}

int FreeGdiSlots()
{
    std::vector<HPEN> pens = FillGdiTableBut(0);
    int count = static_cast<int>(pens.size());
    DeletePens(&pens);
    return count;
}
