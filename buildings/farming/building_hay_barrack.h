#pragma once

#include "buildings/building.h"

namespace ent {

// A roofed hay store filled only from hay dryers: its roof and hay pile rise
// with the stock. Laborers fetch; it has no workers of its own.
class building_hay_barrack : public building {
public:
    enum part : int32_t { PART_BODY = 0, PART_ROOF, PART_HAY };
    static constexpr float CAPACITY = 1000.0f;
    static constexpr float MAX_LIFT = 40.0f;
    static constexpr float ROOF_START = 250.0f;
    static constexpr float ROOF_SPAN = 1000.0f;
    static constexpr float HAY_LIFT_PER_UNIT = 0.04f;
    // Share of the world's snow drawn on the hay parts.
    static constexpr float HAY_SNOW = 0.5f;

    float m_flRoofHeight = 0.0f;
    float m_flRoofTarget = 0.0f;
    float m_flHayHeight = 0.0f;
    float m_flHayTarget = 0.0f;

    building_hay_barrack();
    const char* className() const override { return "building_hay_barrack"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    bool isSourceOf(const resource::type& type) override { return type == resource::HAY; }
    bool isHayBarrack() const override { return true; }
    building* findSupplier(const resource& type, const float& minimum, const bool& firstFound) override;

    // Hay held, announced deliveries left out; 1e9 with an unlimited record.
    float hayStock() const;

protected:
    void addHayRequest(float perOrder);

private:
    void moveParts();
};

} // namespace ent
