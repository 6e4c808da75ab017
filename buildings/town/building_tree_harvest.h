#pragma once

#include "buildings/building.h"

namespace ent {

// A felling site: one felled tree's job. The feller chops, the tree falls
// and is cut into a log while the partner waits at the far end; together
// they lift the log, and the site fades out. A pine or an old spruce gives
// a second log: a second site linked to the first, which waits in the
// forest for a free pair.
class building_tree_harvest : public building {
public:
    // Felling and cutting advance this much per game time unit.
    static constexpr float CHOP_RATE = 0.2f;
    static constexpr float CUT_RATE = 0.2f;
    // The entrance stands this far from the site towards the world origin,
    // the far node this far from the entrance along world x.
    static constexpr float ENTRANCE_OFFSET = 6.0f;
    static constexpr float LOG_LENGTH = 40.0f;

    agent* m_pFeller = nullptr;
    agent* m_pPartner = nullptr;
    NavNode* m_pFarNode = nullptr;
    bool m_bOrphaned = false;
    bool m_bLogVisible = false;
    int32_t m_iTreeIndex = -1;
    building_tree_harvest* m_pLinkedLogSite = nullptr;
    float m_flChopProgress = 0.0f;
    float m_flFallProgress = 0.0f;
    float m_flCutProgress = 0.0f;

    building_tree_harvest() = default;
    const char* className() const override { return "building_tree_harvest"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    // Only the log, once the tree has been cut.
    void draw(const mat4& viewProj, const mat4& shadow) override;
    // A site whose tree the saved game could not name goes at once.
    void update() override;
    void createNodes() override;
    void forgetFreed(base* freed) override;

    bool chopStep() override;
    bool fallStep() override;
    bool cutStep() override;
    agent* getFirstCarrier() override { return m_pFeller; }
    void setFirstCarrier(agent* feller) override { m_pFeller = feller; }
    agent* getSecondCarrier() override { return m_pPartner; }
    void setSecondCarrier(agent* partner) override { m_pPartner = partner; }
    building* getNextSite() override;
    int getTreeIndex() override { return m_iTreeIndex; }

    // The unit direction from the world origin to the site; the entrance
    // lies against it. A site at the origin itself takes world x.
    vec3 directionFromOrigin() const;

private:
    void uploadPitch();
};

} // namespace ent
