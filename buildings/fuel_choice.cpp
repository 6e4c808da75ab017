/*
 * The resource number in m_iFuelType is the one record of the choice: the dialog option is worked
 * out from it and the save holds it as it is.
 */
#include "buildings/fuel_choice.h"

#include "buildings/building.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/resource.h"

#include <cstring>

namespace {

// The kinds that burn a fuel of the player's choice.
const char* const kFuelChoosingKinds[] = {"building_distillery"};

bool isFuel(int32_t type) { return type == ent::resource::FIREWOOD || type == ent::resource::CHARCOAL; }

} // namespace

bool kindChoosesFuel(const char* className)
{
    for (const char* kind : kFuelChoosingKinds)
        if (std::strcmp(kind, className) == 0) return true;
    return false;
}

void applyKindFuel(ent::building& b)
{
    b.m_bUsesFuel = kindChoosesFuel(b.className());
    // Zero counts as no fuel yet, so a fuel already chosen or loaded survives a repeated call.
    if (b.m_bUsesFuel && b.m_iFuelType == 0) b.m_iFuelType = ent::resource::FIREWOOD;
}

int fuelOption(const ent::building& b) { return b.m_iFuelType == ent::resource::FIREWOOD ? 0 : 1; }

void setFuelOption(ent::building& b, int option)
{
    b.m_iFuelType = option == 0 ? ent::resource::FIREWOOD : ent::resource::CHARCOAL;
}

void saveFuelChoice(archive& ar, const ent::building& b)
{
    ar.writeInt(static_cast<int32_t>(0));
    ar.writeInt(b.m_iFuelType);
}

void loadFuelChoice(archive& ar, ent::building& b)
{
    // Read just to step past the zero saveFuelChoice writes first; without it that zero would be
    // taken for the fuel.
    int32_t spare = 0;
    ar.readInt(spare);
    int32_t fuel = 0;
    ar.readInt(fuel);
    if (!isFuel(fuel)) {
        logLine("WARNING: %s: saved fuel %d is no fuel; it burns firewood", b.m_sTypeName.c_str(), fuel);
        fuel = ent::resource::FIREWOOD;
    }
    b.m_iFuelType = fuel;
}
