#pragma once
// The fuel a building burns when its kind lets the player choose between
// Firewood and Charcoal (the supply options' "Type of fuel to use:").

class archive;
namespace ent {
class building;
}

// Kinds whose fuel is the player's choice, by class name.
bool kindChoosesFuel(const char* className);

// Sets m_bUsesFuel from the building's kind; a fuel-burning building that
// has no fuel yet starts on Firewood.
void applyKindFuel(ent::building& b);

// The fuel as a whole-number option of the supply dialog: 0 Firewood,
// 1 Charcoal (anything that is not Firewood shows as Charcoal).
int fuelOption(const ent::building& b);
void setFuelOption(ent::building& b, int option);

// The fuel's part of a fuel-burning kind's own record, written after the
// building's: a spare int32 (0) and the fuel. A saved fuel that is neither
// Firewood nor Charcoal loads as Firewood with a warning.
void saveFuelChoice(archive& ar, const ent::building& b);
void loadFuelChoice(archive& ar, ent::building& b);
