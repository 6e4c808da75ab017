#pragma once

#include "buildings/building.h"

namespace ent {

// A small piece of the town that stands at once where it is put, with one
// model: no site, no stock, no staff and no nodes of its own (the bell post,
// the birdhouse, the camp's fire).
class ornament : public building {
public:
    void init() override;
    void createNodes() override {}

protected:
    explicit ornament(const char* model) : m_szModel(model) {}

private:
    const char* m_szModel;
};

} // namespace ent
