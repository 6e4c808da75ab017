#pragma once

#include "buildings/building.h"

namespace ent {

// One place to sit: its nav node and the game time a visitor last sat there.
struct seat {
    NavNode* m_pNode = nullptr;
    float m_flLastUsed = -1.0f;
};

// A bench: three seats that idle citizens walk to, sit on facing the bench's
// front and leave when the visit is over. It stands at once, without a site.
class building_bench : public building {
public:
    static constexpr int LOG_BENCH = 1;
    static constexpr int SECOND_BENCH = 2;
    // Two days of game time away from home end a visit.
    static constexpr double MAX_TIME_AWAY = 20000.0 / 180.0;

    chunk_array<seat> m_aSeats;
    int32_t m_iVariant = -1;

    building_bench() = default;
    const char* className() const override { return "building_bench"; }

    void setTypeName() override;
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    bool isBench() const override { return true; }
    void createNodes() override;
    NavNode* getFreeSeat(const int&) override { return getFreeSeat(); }
    bool getSeatHeading(NavNode* node, float& heading) override;
    bool isVisitOver(agent* visitor, NavNode* seatNode) override;

    // The model, the settings of the kind and its seats for the variant.
    virtual void setVariant(const int& variant);
    // A random seat nobody holds or has just left; null when there is none
    // or the bench is not in use.
    NavNode* getFreeSeat();
    // The heading in degrees of whoever sits on the seat of this node.
    virtual float getSeatAngle(NavNode* seatNode);
    // The seat number of the node, -1 when it is none of these seats.
    int seatOf(const NavNode* node) const;

protected:
    virtual int seatCount() const { return 3; }
    void makeSeats();
    void addSeatNode(int index, const vec3& world);
};

} // namespace ent
