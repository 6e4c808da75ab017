#pragma once

#include "core/str.h"

// The shop variants last chosen on a shop ghost, handed to every new shop.
extern int giShopModel;   // 0..2
extern int giShopOverlay; // 0..4
// The model the next finite deposit of each kind gets.
extern int giStoneDepositModel;     // 0..3, advancing with every stone deposit
extern int giLimestoneDepositModel; // one model exists

// What a full type name ("class-variant") asks of a new placement ghost.
struct hoverType {
    enum kind : int {
        PLAIN,
        HOUSE,             // variant 1: fenceless
        BENCH,             // variant 0 or 2
        GAZEBO,            // variant 1 or 2
        FENCE,             // text: the fence's model file
        ARCH,              // text: the arch's model part
        STONE_DEPOSIT,     // variant: the model number, 0..3
        LIMESTONE_DEPOSIT, // variant: the model number
        TREE,              // text: the species
        FIELD,             // crop: the resource the field grows
        BRIDGE,
        SHOP_MODEL,   // variant: giShopModel
        SHOP_OVERLAY, // variant: giShopOverlay
    };

    str m_sClass; // the catalogue key: the name up to its first "-"
    kind m_eKind = PLAIN;
    int m_iVariant = 0;
    str m_sText;
    int m_iCrop = 0;
};

// Reads a full type name. A name too short to hold a variant suffix gets the
// kind's default. Each stone deposit advances giStoneDepositModel, so only
// call this once per ghost.
hoverType resolveHoverType(const str& typeName);

// The planting of a hand-placed tree of the species; r gives 0..0.999.
struct treePlanting;
treePlanting treePlantingFor(const str& species, float (*r)());

// Field crops by type name suffix; 0 when the name is no field of a known crop.
int fieldCropOf(const str& typeName);
