#pragma once

#include "buildings/production/workshop.h"

namespace ent {

// The tailor's workshop: textile sewn into clothes, broadcloth and sheepskin
// into warm clothes, keeping both about equally stocked.
class building_tailor : public workshop {
public:
    static const workshopTraits kTraits;

    building_tailor();
    const char* className() const override { return "building_tailor"; }

    // Clothes while they are no fuller than warm clothes (or warm clothes lack
    // an input), else warm clothes, else the framework's task.
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;

protected:
    wstr ownStatus() override;
    // A tailor saved before warm clothes were made gains their requests and limit.
    void upgradeLoaded() override;
};

} // namespace ent
