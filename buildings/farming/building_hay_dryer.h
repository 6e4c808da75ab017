#pragma once

#include "buildings/building.h"

class uiProgressBar;

namespace ent {

// Laborers mow grass round four drying racks and carry it in; the grass
// held dries into hay in a month. Mowing runs from May to September while
// no hay waits to be fetched; in winter the stock slowly rots.
class building_hay_dryer : public building {
public:
    static constexpr int RACKS = 4;
    static constexpr float MOW_RATE = 0.1f;
    static constexpr float DRYING_RATE = 0.0006f;
    static constexpr float WINTER_LOSS = 0.018f / 10.0f;
    static constexpr float GRASS_LIMIT = 400.0f;
    static constexpr float GRASS_PER_TRIP = 50.0f;
    static constexpr int FIRST_MOWING_MONTH = 4;
    static constexpr int LAST_MOWING_MONTH = 8;

    NavNode* m_apRackNodes[RACKS] = {};
    int32_t m_iNextRack = 0;
    float m_afRackProgress[RACKS] = {};
    float m_flReserved = 0.0f;
    float m_flDryingLeft = 0.0f;
    uiProgressBar* m_pDryingBar = nullptr;

    building_hay_dryer();
    const char* className() const override { return "building_hay_dryer"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void createNodes() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    chunk_array<chunk_array<vec3>> getGroundOutlines() override;
    float getMaxHeightDifference() override { return 20.0f; }
    bool isSourceOf(const resource::type& type) override { return type == resource::HAY; }
    bool isHayDryer() const override { return true; }
    std::shared_ptr<ai::task> getTransportTask(citizen* carrier) override;
    int getDryingSlotCount() override { return RACKS; }
    bool advanceDrying(const int& rack) override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void onInfoPanelClosed(uiBuildingProperties* panel, const bool& force) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;

    // Grass and hay held (announced deliveries left out), as drawn.
    float heldForDrawing() const;
    // How many of the hay part's instances show for what is held.
    static int hayInstances(int instancePoints, float held);
    // The "Drying:" bar's value.
    float dryingShown() const { return m_flDryingLeft > 0.0f ? 1.0f - m_flDryingLeft : 0.0f; }

private:
    int m_iHayPieceModel = -1;

    bool wantsMowing() const;
    void drawHay();
    void drawCutHeaps();
    void dry(float dt);
    void rotInWinter(float dt);
};

} // namespace ent
