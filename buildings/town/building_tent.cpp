#include "buildings/town/building_tent.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "buildings/town/town_kit.h"
#include "ent/building_part.h"

namespace ent {

namespace {

const vec2 kPropSpots[building_tent::PROP_SPOTS] = {
    {-30, 28}, {-15, 28}, {-25, 35}, {-15, 35}, {-30, -28}, {-20, -40}, {-10, -30}, {15, -15}, {10, -30}, {6, 26},
};

// The first two are the same box: boxes turn up twice as often.
const char* const kTentPropModels[] = {
    "namet02_box.tst", "namet02_box.tst",    "namet02_basket.tst",  "namet02_barrel.tst",
    "prop_barrel.tst", "namet02_bucket.tst", "namet02_basket2.tst",
};

// The draws that strew a tent's gear. They follow from where the tent
// stands and how it is turned, both of which the saved game keeps, so a
// loaded tent is strewn as it was when saved; neighbouring tents differ.
class tentPropDraws {
public:
    explicit tentPropDraws(const base& tent)
    {
        for (float value : {tent.m_vPos.x, tent.m_vPos.z, tent.m_flAngle}) {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            m_uState = (m_uState ^ bits) * 16777619u;
        }
        if (m_uState == 0) m_uState = 1; // xorshift never leaves 0
    }
    // 0 to 0.999 in steps of a thousandth, as the game's own draws.
    float draw01() { return static_cast<float>(next() % 1000) / 1000.0f; }
    bool coin() { return next() % 2 == 0; }

private:
    uint32_t next()
    {
        m_uState ^= m_uState << 13;
        m_uState ^= m_uState >> 17;
        m_uState ^= m_uState << 5;
        return m_uState >> 8;
    }
    uint32_t m_uState = 2166136261u;
};

} // namespace

void building_tent::init()
{
    m_bNoConstruction = true;
    m_bShowHiring = false;
    for (buildingPart* part : m_aParts) delete part;
    m_aParts.clear();
    townKit::addPart(*this, "namet02.tst", nullptr);
    tentPropDraws draws(*this);
    for (const vec2& spot : kPropSpots) {
        const float z = spot.y + draws.draw01() * 2.0f - 1.0f;
        const float x = spot.x + draws.draw01() * 6.0f - 3.0f;
        if (draws.coin()) continue;
        const float heading = draws.draw01() * 360.0f - 180.0f;
        const int model = static_cast<int>(std::floor(draws.draw01() * 6.999f));
        townKit::addPart(*this, kTentPropModels[model], nullptr, vec3(x, 0.0f, z), heading);
    }
}

void building_tent::createNodes() { townKit::addEntrance(*this, vec3(-20.0f, 0.0f, 0.0f)); }

} // namespace ent
