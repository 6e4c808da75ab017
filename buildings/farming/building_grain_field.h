#pragma once

#include "buildings/building.h"
#include "ent/agent.h"
#include "world/field_instances.h"

class uiButton80;
class uiNutrientsIndicator;
class uiProgressBar;
class uiStatic;

namespace ent {

class building_tree_plant;
class building_grain_farm;

// The season's step a field is at.
enum fieldPhase : int32_t {
    PHASE_IDLE = 0,
    PHASE_PLOUGHING = 1,
    PHASE_SOWING = 2,
    PHASE_GROWTH = 3,
    PHASE_HARVESTING = 4,
    PHASE_GRAZING = 5,
};

// One plant of a field as the crop buffer and the saved game hold it.
using cropInstance = fieldInstance;

// A field the player draws corner by corner. It keeps the geometry, the
// plants, the soil and the calendar of its season; its owner (a grain
// farm, or a cowshed or sheep farm for a pasture) does the work. The same
// class is a reforestation area, whose plants are tree seedlings.
class building_grain_field : public building {
public:
    static constexpr int CORNERS = 4;
    // Saved-game versions from which the record carries an item, or below
    // which an old form is read.
    static constexpr int32_t VERSION_ALLOW_CHOPPING = 320;
    static constexpr int32_t VERSION_SHEEP_FARM_OWNER = 440;
    static constexpr int32_t VERSION_ROTATION_FIRST = 460;
    // A crop plan holds at most this many crops.
    static constexpr int MAX_ROTATION = 6;
    static constexpr int PLANTS_PER_WORK_UNIT = 100;
    // Wander targets drawn for a grazing animal before it is sent to the
    // entrance instead: a narrow field may have no room near the start.
    static constexpr int WANDER_TRIES = 32;

    chunk_array<int32_t> m_aRotation;
    int32_t m_iRotationIndex = 0;
    float m_flPloughProgress = 0.0f;
    int32_t m_iFirstPlowedLink = -1;
    chunk_array<float> m_aPlowedRowLengths;
    chunk_array<pathPoint> m_aPloughPath;
    chunk_array<agent*> m_aPastureAnimals;
    vec3 m_vNutrients;
    vec3 m_vNutrientDeficits;
    int32_t m_iFieldNumber = 0;
    bool m_bPlough = true;
    bool m_bPloughReserved = false;
    chunk_array<vec2> m_aOutline2D;
    chunk_array<building_tree_plant*> m_aSeedlings;
    bool m_bAllowChopping = true;
    chunk_array<cropInstance> m_aCropInstances;
    int32_t m_iCrop = 6;
    chunk_array<chunk_array<pathPoint>> m_aWorkUnits;
    int32_t m_iEntranceEdge = 0;
    // The first record of the plants' run in the crop buffer; -1 while they
    // have none (the buffer was full), and then they are not drawn.
    int32_t m_iFirstInstance = -1;
    building_grain_farm* m_pFarm = nullptr;
    building* m_pCowshed = nullptr;
    building* m_pSheepFarm = nullptr;
    float m_flGrowth = 0.0f;
    float m_flRipeness = 0.0f;
    bool m_bActive = false;
    bool m_bPlantsDisturbed = false;
    int32_t m_iPlantCount = 0;
    int32_t m_iPlantsLeft = 0;
    int32_t m_iWorkUnitsStarted = 0;
    int32_t m_iWorkUnitsDone = 0;
    int32_t m_ePhase = PHASE_IDLE;
    vec3 m_vEntranceMid;
    vec3 m_vEntranceDir;
    // How many of the plowed marks from m_iFirstPlowedLink on are the
    // field's own: rows laid out once the region was full have none.
    int32_t m_iPlowedLinkCount = 0;
    // Program clock (seconds) of the next call heard over a grazed field.
    float m_flNextGrazingCall = 0.0f;
    // The panel's widgets the field refreshes; the panel owns them and
    // builds them anew each time it shows the field.
    static constexpr int PHASE_BARS = 5;
    uiStatic* m_pStatusText = nullptr;
    uiButton80* m_pActivateButton = nullptr;
    uiProgressBar* m_apPhaseBars[PHASE_BARS] = {};
    uiNutrientsIndicator* m_pNutrientsIndicator = nullptr;

    building_grain_field();
    const char* className() const override { return "building_grain_field"; }

    void setTypeName() override;
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    bool isGrainField() const override { return true; }

    // Geometry (building_grain_field_layout.cpp).
    void createNodes() override;
    vec3 getCenter() override;
    void startConstruction() override;
    void updateFootprint() override;
    bool checkPlacement(placementFlags& flags) override;
    chunk_array<chunk_array<vec3>> getGroundOutlines() override;
    chunk_array<chunk_array<vec3>> getPathOutlines() override;
    bool canRotate() override { return false; }
    // The rows, plants, furrows, plough route and work units of a field just
    // drawn, and its hand-over to the building the player drew it from.
    void finishPlacement();
    wstr getSizeText() const;
    // The ghost's fence and entrance along the corners fixed so far.
    void layOutGhost(int stage);

    // Season (building_grain_field_season.cpp).
    void endSeason();
    void onWorkUnitDone() override;
    // Row -1 is the plough's route; the others are the work units.
    int getFieldRowCount() override { return m_aWorkUnits.size(); }
    void getFieldPath(const int& row, chunk_array<pathPoint>& path) override;
    bool harvestStop(int& plant, agent& worker, bool& lastPoint) override;
    void ploughContact(agent& driver, float share) override;
    bool harvestPlant(int& plant, agent& worker, bool& lastPoint);
    wstr getPhaseText() const;
    // The crop of a crop-plan slot; the current slot restarts the season.
    void chooseCrop(int slot, int crop);
    // Corners, as the player placed them.
    const chunk_array<vec3>& corners() const { return m_aAreaPolygon; }
    int workUnitCount() const { return m_aWorkUnits.size(); }
    // The farm's crop owner, when the field has one.
    building* owner() const;

    // Owners and removal (building_grain_field_owners.cpp). A null cowshed
    // or sheep farm releases the pasture.
    void assignToFarm(building_grain_farm* farm);
    void assignToCowshed(building* cowshed);
    void assignToSheepFarm(building* sheepFarm);
    bool hasHarvestPiles() const;
    bool canDemolish(wstr& reason) override;
    void startDemolish() override;

    // Pasture (building_grain_field_pasture.cpp): the grazing list, wander
    // targets, the releases, winter deaths and the animals' calls.
    vec3 clampToField(const vec3& point) override;
    void addToWaitingList(agent* animal) override;
    void removeEnt(base* animal, NavNode* node) override;
    void forgetFreed(base* freed) override;
    void releaseAllPastureAnimals() override;
    void releasePastureAnimalsOf(base* target) override;

    // Reforestation (reforestation_area.cpp).
    void layoutSeedlings(chunk_array<vec3>& out) const;
    void plantSeedlings();
    void onConstructionFinished() override;
    void removeSeedling(base* seedling) override;

    // Plants and furrows (building_grain_field_draw.cpp, field_furrows.cpp).
    void updatePlowedLinks() override;
    void drawCrops(const mat4& viewProj, const mat4& shadowBias) override;

    // Panel (building_grain_field_panel.cpp).
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    void onActivateClicked(uiButton80* button);
    void onPloughClicked(uiButton80* button);
    // Switches the field on or off while that is allowed; false, with the
    // reason posted, when it is not.
    bool toggleActive();
    // "Next": ends the season of a field not in the middle of one.
    void onNextClicked();
    // Arms the pick of the building the field goes to next.
    void onReassignClicked();
    // The share of the season's work each bar shows, in bar order, each
    // within 0..1; a field without plants or work units shows 0.
    void phaseBarValues(float out[PHASE_BARS]) const;
    // The share the farm's row shows for the current phase.
    float rowProgress() const;
    // The status line of a reforestation area.
    wstr reforestationStatus() const;

    // Alerts of the world over buildings.
    bool isFieldInactive() const override;
    bool isSoilExhausted() const override;

private:
    void refreshPhaseBars();
    void seasonStep(int month, double seasonPoint, float dt);
    void growStep(double seasonPoint, float dt);
    void restSoil(float dt);
    void januaryStep();
    void changeNutrients(const vec3& delta);
    void resetSeasonCounters();
    void uploadPlants() const;
    void takePlantRun();
    void readWorkUnits(archive& ar);
    void dropWrongOwners();
    void leaveOwners();
    void becomePasture();
    void releaseSeedlings();
    void giveBackRuns();
    void leaveHarvestPile(const vec3& at, int harvest, float amount);
    void layOutRows(chunk_array<vec3>& rowEnds) const;
    void plantRows(const chunk_array<vec3>& rowEnds);
    void makeWorkUnits();
    void handOver();
    void addFurrow(const vec3& start, const vec3& end);
    void countOwnPlowedLinks();
    void winterDeaths(int month);
    void grazingCalls();
    void dropStrangeGrazers();
};

} // namespace ent
