#pragma once

#include "buildings/catalogue.h"

// Keeps the test's catalogue and gives it back when it goes. The world's
// start-up, or the test itself with BUILT, puts the game's full catalogue
// in its place; the other tests of the program register kinds of their own.
class scopedCatalogue {
public:
    enum fill { KEEP, BUILT };
    explicit scopedCatalogue(fill f = KEEP)
    {
        if (f == BUILT) buildEntityCatalogue();
    }
    ~scopedCatalogue() { gaCatalogue = m_saved; }
    scopedCatalogue(const scopedCatalogue&) = delete;
    scopedCatalogue& operator=(const scopedCatalogue&) = delete;

private:
    chunk_array<catalogue_entry> m_saved = gaCatalogue;
};
