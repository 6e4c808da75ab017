#pragma once

#include <cstdint>
#include <memory>

#include "buildings/town/building_base_living.h"
#include "core/chunk_array.h"
#include "core/tables.h"
#include "core/vec.h"
#include "world/field_instances.h"

struct NavNode;

// One bed of a village garden: its plants (or hives, or raspberry bushes),
// its outline, its run of the crop buffer and its furrows.
struct yardPiece {
    chunk_array<fieldInstance> m_aPlants;
    chunk_array<vec3> m_aCorners;
    int32_t m_iFirstInstance = 0;
    int32_t m_iProduce = 0;
    // -1 empty, -2 a task for it is out, otherwise when it was planted.
    float m_flPlanted = -1.0f;
    int32_t m_iFirstFurrow = -1;
    int32_t m_iFurrowCount = 0;
    // Where a member stands to work on it; chosen again after loading.
    NavNode* m_pWorkNode = nullptr;
};

// What a garden can grow, by index, and the plant spacing of each.
constexpr int GARDEN_PRODUCE_COUNT = 12;
extern const float gaGardenSpacing[GARDEN_PRODUCE_COUNT];
// The index of a produce in the table, -1 for one a garden does not grow.
int gardenProduceIndex(int32_t produce);

// Polygon pieces of the garden layout.
chunk_array<chunk_array<vec3>> splitPolygonByLine(const chunk_array<vec3>& polygon, const vec3& a, const vec3& b);
bool findSharedEdge(const chunk_array<vec3>& a, const chunk_array<vec3>& b, vec3& p, vec3& q);
void findPiecesToMerge(const chunk_array<chunk_array<vec3>>& merged, const chunk_array<chunk_array<vec3>>& pieces,
                       int& i, int& j, vec3& p, vec3& q);
void mergeGardenPieces(chunk_array<chunk_array<vec3>>& pieces);

// How far a bed planted then has grown by now: its scale and ripeness.
void gardenGrowth(float planted, double now, float& scale, float& ripeness);

// The first village house of an old save (before the yard's extras were
// written) switches the old-save paths on; level clear and a new load clear
// it again.
extern bool gbLegacyHataSave;

namespace ent {

// The family homestead: a house assembled at random from bodies, roofs,
// doorways, windows and flowerbeds, unlike its neighbours; unless fenceless,
// a fenced yard laid out as a vegetable garden the family works by the
// calendar.
class building_hata : public building_base_living {
public:
    static constexpr int32_t VERSION_HATA_MODELS = 350;
    static constexpr int32_t VERSION_FRUIT_TREE = 470;
    static constexpr int BODY_COUNT = 5;
    static constexpr int ROOF_COUNT = 7;
    static constexpr int DOOR_COUNT = 6;
    static constexpr int SMALL_WINDOW_COUNT = 10;
    static constexpr int MEDIUM_WINDOW_COUNT = 19;
    static constexpr int FLOWERBED_COUNT = 5;
    // The body, the two flowerbeds, the roof and the doorway come first.
    static constexpr int PART_BODY = 0;
    static constexpr int PART_FLOWERBED1 = 1;
    static constexpr int PART_FLOWERBED2 = 2;
    static constexpr int PART_ROOF = 3;
    static constexpr int PART_DOORWAY = 4;
    static constexpr int FENCE_SECTIONS = 5;
    // Beyond these a record is damaged.
    static constexpr int32_t MAX_BEDS = 64;
    static constexpr int32_t MAX_PLANTS = 4096;
    static constexpr int32_t MAX_CORNERS = 64;

    bool m_bFenceless = false;
    chunk_array<vec2> m_aYardPolygon;
    chunk_array<yardPiece> m_aGardenBeds;
    bool m_abCornerSnapped[4] = {};
    vec3 m_vGatePos;
    vec3 m_vGateDir;
    float m_flNextSmokeToggle = -1.0f;
    int32_t m_iBaseModel = -1;
    int32_t m_iRoofModel = -1;
    int32_t m_iDoorModel = -1;
    int32_t m_iSmallWindowModel = -1;
    int32_t m_iMediumWindowModel = -1;
    int32_t m_iFlowerbed1 = -1;
    int32_t m_iFlowerbed2 = -1;
    bool m_bFenceShards = false;
    int32_t m_iDecoration = -1;
    float m_flSeasonOffset = -1.0f;
    bool m_bFlowering = false;
    int32_t m_iFruitTree = -1;

    building_hata();
    explicit building_hata(bool fenceless);
    ~building_hata() override;
    const char* className() const override { return "building_hata"; }

    void setTypeName() override;
    void init() override;
    void postLoad() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void update() override;
    bool isHata() const override { return true; }
    void createNodes() override;
    vec3 getCenter() override;
    void onConstructionFinished() override;
    bool checkPlacement(placementFlags& flags) override;
    void startDemolish() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    float getMaxHeightDifference() override { return 4.7f; }
    chunk_array<chunk_array<vec3>> getGroundOutlines() override;
    chunk_array<chunk_array<vec3>> getPathOutlines() override;
    void setFamily(family* f) override;
    void drawGarden(const mat4& viewProj, const mat4& shadow) override;
    bool getYardPath(chunk_array<vec3>& points, bool& routeFound) override;
    bool isFenceless() const override { return m_bFenceless; }
    float getPlotArea() override;
    bool hasGardenBedInUse() override;
    std::shared_ptr<ai::task> getNextGardenTask(citizen*) override { return getNextGardenTask(); }
    int getGardenBedCount() override { return m_aGardenBeds.size(); }
    void startGardenBedWork(const int& bed) override;
    void resetGardenBed(const int& bed) override;

    // Assembles the house from the model tables, keeping what is chosen.
    void setupModels(const bool& fenceless);

    // The yard: the corners follow the ghost and snap to the neighbours.
    void updateYard();
    // The gate, fence sections and ground polygon of the current corners.
    void layYard();
    void snapYard();
    // Sets the four corners (customised yard).
    void setYardCorners(const chunk_array<vec3>& corners);
    // The door-to-gate path; false in routeFound when no way exists.
    chunk_array<vec3> buildGatePath(bool& routeFound);
    // The same written over `route`, whose block is reused.
    void buildGatePath(chunk_array<vec3>& route, bool& routeFound);
    // The door-to-gate path followed out to where wagons stop outside the
    // gate; empty for a fenceless house or one without a route.
    chunk_array<vec3> wayOut();
    // The fence's walls as pairs of end points: one along every inner
    // section and one along the whole gate side, gate included (the link
    // between the gate's nodes is the only way through it).
    chunk_array<vec3> fenceWallSegments() const;
    // Whether this yard's way out is walled off, or this fence would wall
    // off a neighbour's.
    bool shutsAYard();
    // The house outline of the body in the world: door point then corners.
    chunk_array<vec3> houseOutline() const;

    // The garden.
    bool layoutGardenBeds(chunk_array<chunk_array<vec3>>& polygons);
    bool planGardenBed(yardPiece& bed);
    void gridGardenBed(const chunk_array<vec3>& route, const chunk_array<vec3>& polygon, float spacing,
                       chunk_array<vec3>& points, chunk_array<vec3>& rows);
    void createGarden();
    void makeFurrows(yardPiece& bed, const chunk_array<vec3>& rows);
    void dropGarden();

    // The garden year.
    std::shared_ptr<ai::task> getNextGardenTask();
    void runGardenCalendar(int month, double now);
    void chooseWorkNodes();

    // After loading: crop runs, bed polygons older saves lack, beds to plan.
    void restoreGarden(int32_t version);

private:
    int32_t m_iLoadedVersion = -1;
    void runChimney(int month, double now);
    vec3 chimneyPoint() const;
    void plantDecoration();
    void setFurrowAlpha(const yardPiece& bed, float alpha);
    void giveBedARun(yardPiece& bed);
};

} // namespace ent
