#pragma once

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

#include <cstdint>

namespace ent {

// One stock record: free stock, an amount set aside for a taker (reserved-out)
// or an announced delivery (incoming). Saved games and task steps carry the
// type as a 32-bit integer, so the numbering is fixed.
struct resource {
    // clang-format off
    enum type : int32_t {
        NONE = 0,
        WHEAT_HARVEST = 1, BUCKWHEAT_HARVEST = 2, POTATO_HARVEST = 3, HEMP_HARVEST = 4,
        SUNFLOWER_HARVEST = 5, WHEAT = 6, BUCKWHEAT = 7, POTATO = 8, HEMP = 9, SUNFLOWER = 10,
        FLOUR = 11, SUNFLOWER_OIL = 12, FALLOW = 13, DRINKING_WATER = 14, BERRIES = 15,
        WOOD = 16, LOGS = 17, THATCH = 18, ROOF_SHINGLE = 19, ROOF_TILE = 20, MILK = 21,
        BEEF = 22, HAY = 23, GRASS = 24, CLAY = 25, SALT = 26, FISH = 27, DRIED_FISH = 28,
        LIVE_CHICKEN = 29, CHICKEN_EGG = 30, CHICKEN_MEAT = 31, BRICK = 32, IRON = 33,
        IRON_ORE = 34, NAIL = 35, METAL_PARTS = 36, TOOLS = 37, HORSESHOE = 38,
        FIREWOOD = 39, CHARCOAL = 40, LIMESTONE = 41, LIME = 42, JUG = 43, BEER = 44,
        PAPER = 45, CLOTHES = 46, SHOES = 47, LEATHER = 48, COW_HIDES = 49, TEXTILE = 50,
        REED = 51, COW = 52, BULL = 53, OX = 54, PIG = 55, PIG_BOAR = 56, BARK = 57,
        WATER = 58, PORK = 59, SALO = 60, HONEY = 61, REFORESTATION = 62, QUICKLIME = 63,
        SAND = 64, STONE = 65, HORSE = 66, HORSE_FEMALE = 67, DRAFT_HORSE = 68,
        HORSE_TACK = 69, HORSE_MEAT = 70, ONIONS = 71, CUCUMBER = 72, BEETROOT = 73,
        CABBAGE = 74, CARROT = 75, RASPBERRY = 76, SHEEP = 77, SHEEP_RAM = 78,
        SHEEP_HIDES = 79, SHEEPSKIN = 80, WOOL = 81, MUTTON = 82, FLAX = 83,
        FLAX_HARVEST = 84, LINSEED = 85, HOPS = 86, BARLEY = 87, HOPS_HARVEST = 88,
        BARLEY_HARVEST = 89, HORILKA = 90, MEAD = 91, BROADCLOTH = 92, WARM_CLOTHES = 93,
        APRICOTS = 94, CHERRIES = 95, APPLES = 96, GARLIC = 97, HORSERADISH = 98,
        MARROW = 99, PEAS = 100, PUMPKIN = 101, BUTTER = 102, CHEESE = 103, SMETANA = 104,
    };
    // clang-format on

    static constexpr int32_t COUNT = 105;
    // An amount of exactly this value marks an unlimited source.
    static constexpr float UNLIMITED = 1e9f;
    // Amounts closer than this match; a record at or below it is gone.
    static constexpr double TOLERANCE = 0.01;

    type m_eType = NONE;
    float m_flAmount = 0.0f;
    bool m_bReserved = false;
    bool m_bIncoming = false;

    static bool isValidType(int32_t value) { return value >= 0 && value < COUNT; }
    bool isFree() const { return !m_bReserved && !m_bIncoming; }

    // Fixed facts about each type (buildings/resource_tables.cpp). An id
    // outside the valid range is answered as NONE.
    static wstr getName(const resource& record);
    static wstr getNameByValue(const type& id);
    static str getIcon(const resource& record);
    static chunk_array<type> getFoodTypes();
    static bool isFood(const type& id);
    static vec3 getNutrientDemand(const type& id);
    static float getCarryAmount(const type& id);
    static float getCartCapacity(const type& id);
    static float getWagonCapacity(const type& id);
    static int getShopModel(const type& id);
    static int getCarryModel(const type& id);
    // The names and the two model columns are built at their first call and
    // kept for the run; after this the next call builds them again (tests
    // that stand for a new run: another language, another model list).
    static void forgetBuiltTables();
};

static_assert(sizeof(resource) == 12, "stock records are 12 bytes");

} // namespace ent
