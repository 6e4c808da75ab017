#pragma once

#include <array>
#include <memory>

#include "buildings/fence_section.h"
#include "buildings/needed_loads_cache.h"
#include "buildings/resource_stat.h"
#include "buildings/supply_request.h"
#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"
#include "ent/base.h"

class uiBox;
class uiInfoBox;
class uiBuildingProperties;
struct placementFlags;
struct DoorInstance;
struct NavNode;
struct NavWall;
struct deal;
struct pathPoint;
struct order;
struct vehicleSlot;
struct buildStage;
struct buildStep;

namespace ai {
class task;
}

namespace ent {

class agent;
class citizen;
class family;
class base_cart;
class family;

// A build-step state read from a saved game, kept until the site's parts
// exist again and restoreBuildSteps copies it into them.
struct savedBuildStep {
    int32_t m_iState = 0;
    NavNode* m_pBuilderNode = nullptr;
    float m_flProgress = 0.0f;
};

// The base of every building: the construction state machine, the site
// (trees, build steps, material stacks), the jobs, the storage and supply
// settings, the nav nodes, walls and doors it owns and its yearly production.
// Kinds run this constructor first and then change the defaults that differ.
class building : public base {
public:
    enum state : int32_t {
        PLACING = 0,
        CONSTRUCTION = 1,
        ACTIVE = 2,
        FADE_IN = 3,
        FADE_OUT = 4,
        APPEAR = 5,
        CLEARING_TREES = 6,
        FADE_OUT_SITE = 7,
    };
    static constexpr int32_t STATE_COUNT = 8;
    // What a build step may lack of its material and still be built: the
    // same remainder below which the site stops asking for a delivery, so a
    // step is never left waiting for a crumb nobody brings.
    static constexpr float STOCK_SLACK = 0.001f;

    // The saved build-step table holds this many records.
    static constexpr int32_t SAVED_BUILD_STEPS = 700;
    // Saved-game versions from which a building record carries an item.
    static constexpr int32_t VERSION_SEASONAL_HIRING_COUNTS = 320;
    static constexpr int32_t VERSION_CARTER = 350;
    static constexpr int32_t VERSION_MIRROR_FLAG = 440;
    static constexpr int32_t VERSION_SEASONAL_HIRING_SWITCH = 473;
    static constexpr int32_t VERSION_BRICK_NODE = 475;
    // The single node slots of the saved record, in its order.
    std::array<NavNode**, 16> savedNodeSlots();

    bool m_bPaused = false;
    chunk_array<int32_t> m_aTreesToRemove;
    chunk_array<resource> m_aNeededResources;
    bool m_bDemolishing = false;
    chunk_array<fence_section> m_aFenceSections;
    chunk_array<vec3> m_aSnapPoints;
    chunk_array<savedBuildStep> m_aSavedBuildSteps;
    float m_aflPanelLayout[5] = {400.0f, 455.0f, 267.0f, 560.0f, 160.0f};
    uiInfoBox* m_pInfoBox = nullptr;
    uiBox* m_pExtraInfoBox = nullptr;
    chunk_array<citizen*> m_aWorkers;
    chunk_array<citizen*> m_aLaborers;
    int32_t m_iSkill = 0;
    bool m_bManagerVacant = false;
    bool m_bHasManager = false;
    int32_t m_iVacancySex = 2;
    bool m_bJobsNeedEducation = false;
    int32_t m_iLaborerVacancySex = 2;
    int32_t m_iMaxWorkers = 0;
    int32_t m_iBuilders = 4;
    bool m_bShowHiring = true;
    bool m_bSeasonalHiringAllowed = true;
    bool m_bSeasonalHiring = true;
    int32_t m_iMaxLaborers = 20;
    int32_t m_iWantedWorkers = 0;
    bool m_bNoConstruction = false;
    bool m_bNoFootprint = false;
    bool m_bNoDemolish = false;
    bool m_bStraightCartWalk = false;
    bool m_bStraightCarryWalk = false;
    bool m_bHideWorkersAtEntrance = true;
    int32_t m_eState = PLACING;
    float m_flActivity = 1.0f;
    float m_flNextAmbientTime = -1.0f;
    int32_t m_iRandomVariant = 0;
    vec3 m_vFootprintMin;
    vec3 m_vFootprintMax;
    chunk_array<vec3> m_aFootprintSamples;
    chunk_array<resource> m_aStockLimits;
    chunk_array<resource> m_aDefaultStockLimits;
    // Parallel to m_aStockLimits: the highest value each limit can take.
    chunk_array<resource> m_aStockLimitRanges;
    chunk_array<supply_request> m_aSupplyRequests;
    bool m_bWorkerByHands = false;
    bool m_bWorkerByCart = false;
    bool m_bLaborerByHands = false;
    bool m_bLaborerByCart = false;
    bool m_bByWagon = false;
    bool m_bByCarter = false;
    bool m_bHasTransportOptions = false;
    // The kind burns a fuel of the player's choice; the supply options offer it.
    bool m_bUsesFuel = false;
    // The fuel burnt, a resource id: Firewood or Charcoal.
    int32_t m_iFuelType = 0;
    // Free for one kind's own counter; zero so no stale value is ever saved.
    int32_t m_iKindCounter = 0;
    bool m_bHasSupplyRequests = false;
    bool m_bEmptying = false;
    bool m_bCanEmpty = true;
    bool m_bNoStorage = false;
    float m_flStorageCapacity = 5000.0f;
    bool m_bNoFullAlert = false;
    bool m_bHireMen = true;
    bool m_bHireWomen = true;
    bool m_bHireMenLaborers = true;
    bool m_bHireWomenLaborers = true;
    float m_flWorkerWageFactor = 1.0f;
    float m_flLaborerWageFactor = 1.0f;
    int32_t m_iOffSeasonWorkers = 0;
    int32_t m_iInSeasonWorkers = 0;
    bool m_abSeasonMonths[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
    NavNode* m_pEntrance = nullptr;
    NavNode* m_pSecondEntrance = nullptr;
    NavNode* m_pWoodNode = nullptr;
    NavNode* m_pClayNode = nullptr;
    NavNode* m_pNailNode = nullptr;
    NavNode* m_pThatchNode = nullptr;
    NavNode* m_pStoneNode = nullptr;
    NavNode* m_pBrickNode = nullptr;
    NavNode* m_pWorkNode = nullptr;
    NavNode* m_pCartNode = nullptr;
    NavNode* m_pWagonNode = nullptr;
    NavNode* m_pVisitorNode = nullptr;
    vec3 m_vWoodStack{20.0f, 0.0f, 20.0f};
    vec3 m_vClayStack{30.0f, 0.0f, -10.0f};
    vec3 m_vNailStack{20.0f, 0.0f, 10.0f};
    vec3 m_vThatchStack{0.0f, 0.0f, 20.0f};
    vec3 m_vStoneStack{0.0f, 0.0f, 20.0f};
    vec3 m_vBrickStack{-10.0f, 0.0f, 20.0f};
    int32_t m_iDoorKind = 0;
    DoorInstance* m_pDoor = nullptr;
    NavNode* m_pDoorInside = nullptr;
    NavNode* m_pDoorOutside = nullptr;
    DoorInstance* m_pSecondDoor = nullptr;
    NavNode* m_pSecondDoorInside = nullptr;
    NavNode* m_pSecondDoorOutside = nullptr;
    base* m_pEmitter = nullptr;
    chunk_array<NavNode*> m_aBuildNodes;
    chunk_array<NavNode*> m_aVehicleNodes;
    int32_t m_iBuildStepCount = 0;
    int32_t m_iWantedLaborers = 0;
    chunk_array<NavWall*> m_aWalls;
    chunk_array<NavNode*> m_aNodes;
    chunk_array<vec3> m_aAreaPolygon;
    bool m_bFlatParts = false;
    // The rigid parts stand at height 0 (boatyard, river dock).
    bool m_bAtWaterLevel = false;
    citizen* m_pManager = nullptr;
    chunk_array<resourceStat> m_aProduction;
    chunk_array<resourceStat> m_aLastProduction;

    building();
    ~building() override;

    const char* className() const override { return "building"; }

    // Overrides of the entity base, in its order.
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void init() override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void drawParts(const mat4& viewProj, const mat4& shadow) override;
    void drawAnimated(const mat4& viewProj, const mat4& shadow) override;
    bool isInFrustum() override;
    void update() override;
    bool isBuilding() const override { return true; }
    building* toBuilding() override { return this; }
    bool intersectsRay(const vec3& a, const vec3& b, float& distance) override;
    void addResource(const resource::type& type, const float& amount) override;
    void onNewYear() override;

    // The building's own operations, in their fixed order.
    virtual void createNodes();
    virtual void applyDefaultSettings() {}
    virtual void removeWalls(const int& group);
    // Switches: link to the neighbours, refuse inside others' occupied space,
    // refuse outside the world's square, force (refuse nothing).
    virtual NavNode* addNode(const vec3& position, const bool& link, const bool& checkOccupied, const bool& checkBounds,
                             const bool& force);
    virtual NavNode* getEntranceNode();
    virtual NavNode* getVisitorNode();
    virtual NavNode* getConstructionNode();
    virtual NavNode* getBuildNode(const int& index);
    virtual NavNode* getResourceNode(const int& type);
    virtual NavNode* getEntranceNodeFor(base* agent, const bool& unused);
    virtual bool canAcceptResource(const int& type, const float& amount);
    virtual bool hasContents();
    virtual vec3 getCenter();
    virtual void arriveEnt(base*, NavNode*) {}
    virtual void removeEnt(base*, NavNode*) {}
    virtual NavNode* getVehicleNode(base*, const int&) { return nullptr; }
    virtual int getBoatIslandId() { return -1; }
    virtual void drawConstructionFlag(const mat4& viewProj, const mat4& shadow);
    virtual void drawWorkerLinks(const mat4& viewProj, base* onlyCitizen);
    virtual void drawFieldLinks(const mat4&) {}
    virtual void drawFamilyLinks(const mat4&) {}
    virtual void drawVehicleLinks(const mat4&) {}
    virtual bool isWaterside() { return false; }
    virtual void startConstruction();
    virtual void updateFootprint();
    virtual void onConstructionFinished();
    // Walls were raised that paths may have crossed: warm path caches are stale.
    virtual void onWallsChanged() {}
    virtual void completeBuildStep(const int& part, const int& step);
    virtual void removeBuildStep(const int& part, const int& step);
    virtual bool checkPlacement(placementFlags& flags);
    virtual bool canRotate() { return true; }
    virtual void createBuildNodes();
    virtual void startFadeOut(const float& delay);
    virtual void removeNodesAndWalls();
    virtual void startDemolish();
    virtual bool canDemolish(wstr& reason);
    virtual chunk_array<chunk_array<vec3>> getYardPolygons() { return {}; }
    // The four corners a grain field's outline, a fenced house's yard or an
    // orchard shows on the ground when selected; false for the buildings
    // that show their footprint box instead.
    virtual bool getOutlineCorners(vec2 (&)[4]) { return false; }
    virtual float getMaxHeightDifference() { return 8.0f; }
    virtual chunk_array<chunk_array<vec3>> getGroundOutlines();
    virtual chunk_array<chunk_array<vec3>> getPathOutlines();
    virtual int getGroundMeshIndex();
    virtual std::shared_ptr<ai::task> getNextTask(citizen* c);
    virtual std::shared_ptr<ai::task> createTransportTask(citizen* carrier, building* supplier,
                                                          const resource* request);
    virtual void getConstructionSupplyTask(std::shared_ptr<ai::task>& result, citizen* carrier, base_cart* cart);
    std::shared_ptr<ai::task> planOwnCartSupply(base_cart* cart);
    void endOwnCartTrip(ai::task& plan, base_cart* cart);
    virtual std::shared_ptr<ai::task> getTransportTask(citizen* carrier);
    virtual std::shared_ptr<ai::task> getManagerTask(citizen*) { return nullptr; }
    virtual wstr getStatusText();
    virtual void createDoors();
    virtual void highlightDoors();
    virtual NavNode* getInsideNode() { return m_pDoorInside; }
    virtual float getFloorHeight(const vec3& point);
    virtual void updateTransforms();
    virtual void restoreBuildSteps();
    // A loaded field lays its furrows again along its saved plough progress,
    // once every loaded fence stands.
    virtual void updatePlowedLinks() {}
    virtual void copySettingsFrom(building*) {}
    // The building's own part of the properties panel: its widgets are added
    // as the panel's children, forgotten before the panel drops them (force:
    // the panel switches buildings or is rebuilt on selection) and updated
    // every frame while shown.
    virtual void fillInfoPanel(uiBuildingProperties*) {}
    virtual void onInfoPanelClosed(uiBuildingProperties*, const bool&) {}
    virtual void refreshInfoPanel(uiBuildingProperties*) {}
    virtual void addWorker(citizen* worker);
    virtual void setManager(citizen* manager);
    virtual void fireWorker(citizen* worker);
    virtual int getLaborerVacancies();
    virtual resource chooseResourceToFetch();
    virtual resource chooseResourceForCart(const float& minFullness, const bool& forWagon);
    virtual building* findSupplier(const resource& type, const float& minimum, const bool& firstFound);
    virtual bool isStorageFull();
    virtual bool hasAnimals() { return false; }
    virtual bool hasFreeVehicleSlot(const int&) { return false; }
    virtual NavNode* reserveVehicleSlot(base* vehicle, const int& kind) { return getVehicleNode(vehicle, kind); }
    // The slot protocol of the buildings with vehicle places: with an order
    // the slot waiting for it, without one a free slot for a vehicle moved
    // here; the slot's node, null when none matches.
    virtual NavNode* reserveVehicleSlotFor(order*) { return nullptr; }
    // Marks the vehicle of one of this building's slots to be moved to the
    // target.
    virtual void relocateVehicle(vehicleSlot*, building*) {}
    virtual void removeSeedling(base*) {}
    // An entity about to be freed: the kinds that keep a reference to
    // another entity beyond the base's own drop it here.
    virtual void forgetFreed(base*) {}

    // Dwellings and animal buildings answer these; the base records the
    // family, has no garden in use, and its yard and field are its position.
    virtual void setFamily(family* f) { m_pFamily = f; }
    virtual bool hasGardenBedInUse() { return false; }
    // A point of the yard for an animal standing at `from`: anywhere in it
    // for the zero vector, else a stroll from there.
    virtual vec3 getRandomYardPoint(const vec3&) { return m_vPos; }
    virtual vec3 clampToField(const vec3& point) { return point; }
    family* m_pFamily = nullptr;

    // What the town-wide searches ask of particular kinds; each kind that
    // has the option answers for itself.
    // Floor bounds in x and z: getFloorHeight answers -1e9 outside them, as
    // every floor does outside the footprint. False means the floor may be
    // anywhere: so it is while the footprint is still unmade (a single point).
    // A kind whose floor reaches past its footprint answers false.
    virtual bool getFloorBounds(vec2& lo, vec2& hi)
    {
        if (m_vFootprintMin.x == m_vFootprintMax.x && m_vFootprintMin.z == m_vFootprintMax.z) return false;
        lo = vec2(m_vFootprintMin.x, m_vFootprintMin.z);
        hi = vec2(m_vFootprintMax.x, m_vFootprintMax.z);
        return true;
    }
    virtual bool hasFreeDiggingSpot() { return true; }                 // deposits
    virtual bool isForCitizens() { return true; }                      // wells: "For citizens"
    virtual bool isForProduction() { return true; }                    // wells: "For production"
    virtual bool takesFromOthers() { return false; }                   // "Take from other warehouses / granaries"
    virtual float exportAmount(const resource::type&) { return 0.0f; } // trading posts and docks
    virtual void reconsiderReedPoints() {}                             // thatcheries
    virtual bool isReserved() { return false; }                        // seedlings taken by a forester
    virtual void setReserved(bool) {}                                  // seedlings: a planting plan made or dropped
    virtual base* getOwner() { return nullptr; }                       // seedlings: the planting building
    virtual float getPlotArea() { return 0.0f; }                       // dwellings: the yard the land tax counts
    virtual bool isFenceless() const { return false; }                 // homesteads built without a yard fence
    virtual bool isOnHold() const { return false; }                    // dwellings: "Put on hold", no family moves in

    // What the alert over the building asks; the kinds that can have the
    // problem answer, every other building has none.
    virtual bool isFieldInactive() const { return false; }      // a farm's field not switched on
    virtual bool isSoilExhausted() const { return false; }      // a farm's field short of a nutrient
    virtual bool lacksRotationManager() const { return false; } // grain farms: rotations, nobody to plan
    virtual bool hasHarvestToThresh() const { return false; }   // grain farms: harvest, nobody to thresh
    virtual bool isOxSupplyOff() const { return false; }        // grain farms: work for oxen, no supply
    virtual bool isTradeLinkMissing() const { return false; }   // trading docks off the trade route
    virtual bool hasRipeFruitUnpicked() const { return false; } // orchards: ripe fruit, no workers

    // Nodes, walls and fences (building_geometry.cpp).
    void createPathNodes();
    void createConstructionNodes();
    void removeConstructionNodes();
    void linkBuildNodes();
    NavWall* addWall(const vec3& a, const vec3& b, const bool& reRoute, const bool& keep);
    void addWalls(const int& group);
    void createFence(const str& modelName);
    void addFenceWalls();
    // Inner and outer nodes of the doors (building_doors.cpp).
    void createDoorNodes(const bool& relink);

    // A tree index a saved game named, checked once the game's trees are
    // back (an entity is read before them): one outside the tree list
    // becomes -1 with a log line that ends in `outcome`.
    void keepSavedTree(int32_t& tree, const char* outcome) const;

    // Jobs.
    void dismissAll(const bool& withManager);
    void removeLaborer(base* laborer);
    // Takes a citizen who is about to be freed off every staff list; one who
    // leaves the town with his family never quit his posts.
    void forgetFreedStaff(const base* freed);
    // Compares addresses only: the entity may be of any kind.
    static void dropCitizen(chunk_array<citizen*>& list, const base* freed);
    bool isWorker(citizen* c) const;
    bool isLaborer(base* c) const;
    int getWorkerVacancies() const;
    void updateSeasonalHiring();

    // Storage and statistics.
    float getStockLimit(int type) const;
    resourceStat* recordProduction(const int& type, float amount, float value);
    void rollProductionStats();

    // Life cycle.
    void payWages(const double& elapsed);
    void startEmitter();
    void stopEmitter();

    // Town services citizens use; the kinds that offer one answer it, every
    // other building offers nothing.
    virtual void eatAndDrink(const double&, citizen*) {}
    virtual void goShopping(std::shared_ptr<ai::task>&, citizen*) {}
    virtual std::shared_ptr<ai::task> getNextGardenTask(citizen*) { return nullptr; }
    virtual bool hasDrinks() { return false; }
    virtual int getFreePlaces() { return 0; }
    virtual void takeFreePlace() {}
    virtual chunk_array<citizen*>* getPupils() { return nullptr; }
    virtual int getPupilCapacity() { return 0; }
    virtual NavNode* getFreeSeat(const int&) { return nullptr; }

    // Work-plan steps completed at the building. Each kind overrides the
    // ones its steps use; the bodies here do nothing, give no plan and
    // report a work unit finished or an arrival accepted, so that no agent
    // waits for ever at a building that does not know the step.
    virtual bool turnToWindStep(agent*) { return true; }
    virtual bool grindStep() { return true; }
    virtual void toggleRunning() {}
    virtual bool drawWaterStep(agent*) { return true; }
    virtual int getDryingSlotCount() { return 0; }
    virtual bool advanceDrying(const int&) { return true; }
    virtual bool advanceBoatBuild() { return true; }
    virtual bool carpentryStep() { return true; }
    virtual bool advanceDig(agent*) { return true; }
    virtual void queueBatch() {}
    // A plan that was to queue a batch was dropped before its worker came.
    virtual void dropQueueTask() {}
    virtual void finishBatch() {}
    virtual void advanceForming() {}
    virtual void loadCharcoal() {}
    virtual void loadIronOre() {}
    virtual void takeOutIron() {}
    virtual bool advanceWheel(agent*) { return true; }
    // A plan holding a wheel step was dropped before the step ended.
    virtual void dropWheelTurn() {}
    virtual void depositStep(NavNode*) {}
    virtual void onWorkUnitDone() {}
    virtual void releaseAllPastureAnimals() {}
    virtual void releasePastureAnimalsOf(base*) {}
    virtual int getFieldRowCount() { return 0; }
    virtual void getFieldPath(const int&, chunk_array<pathPoint>&) {}
    // A walker of the field's rows stands at a plant: true once he may go
    // on. A driver of its plough route has come this share of the way.
    virtual bool harvestStop(int&, agent&, bool&) { return true; }
    virtual void ploughContact(agent&, float) {}
    virtual int getGardenBedCount() { return 0; }
    virtual void startGardenBedWork(const int&) {}
    virtual void resetGardenBed(const int&) {}
    virtual void markSheepShorn() {}
    virtual void stopFullingWheel() {}
    virtual void freeChapelPlace() {}
    virtual bool isVisitOver(agent*, NavNode*) { return true; }
    virtual bool addIdleWorker(agent*) { return false; }
    virtual void chooseHarvestSite() {}
    virtual void removeIdleWorker(agent*) {}
    virtual void plantSeedling() {}
    virtual void addToWaitingList(agent*) {}
    virtual bool getSeatHeading(NavNode*, float&) { return false; }
    // A felling site: its three stages, then the two carriers of the log.
    virtual bool chopStep() { return true; }
    virtual bool fallStep() { return true; }
    virtual bool cutStep() { return true; }
    virtual agent* getFirstCarrier() { return nullptr; }
    virtual void setFirstCarrier(agent*) {}
    virtual agent* getSecondCarrier() { return nullptr; }
    virtual void setSecondCarrier(agent*) {}
    virtual building* getNextSite() { return nullptr; }
    virtual int getTreeIndex() { return -1; }
    // Animals arriving, bought or handed over by a trader.
    virtual void arriveAnimal(base*) {}
    virtual void setWaiting(agent*) {}
    virtual void addCow(agent*) {}
    virtual void addOx(agent*) {}
    virtual void addHorse(agent*) {}
    virtual void addAnimal(agent*) {}
    virtual bool buyCattle(deal*) { return true; }
    virtual bool buySheep(deal*) { return true; }
    virtual bool buyHorses(deal*) { return true; }
    virtual bool acceptTrader(base*, deal*) { return true; }
    virtual bool receivePigs(base*, deal*) { return true; }
    virtual bool receiveChickens(base*, deal*) { return true; }
    // Animal buildings: places left once the animals there and those on
    // their way are counted, animals announced by a trader, and the list of
    // the larger animals (stables, sheep farms, cowsheds).
    virtual int getFreeAnimalPlaces() { return 0; }
    virtual void expectAnimals(const int&) {}
    virtual chunk_array<agent*>* getAnimalList() { return nullptr; }
    // The slaughterhouse's pick among the animals kept here: marked ones first,
    // then the surplus above the limit; a peek leaves the animal where it is.
    virtual agent* takeAnimalForSlaughter(bool) { return nullptr; }
    // An animal of this home whose slaughter plan was dropped after it was
    // led out: whether the home lists it as on its way back, for the walk
    // home to end in its list.
    virtual bool expectAnimalBack(agent*) { return false; }
    // Plans made when a step asks for the next one.
    virtual std::shared_ptr<ai::task> planCartTask(citizen*, base_cart*) { return nullptr; }
    // Cart sheds: a trip of type 75 bringing a material the current project
    // needs with this cart; wagon sheds: a delivery of type 66 for the wagon.
    virtual std::shared_ptr<ai::task> planConstructionSupply(base_cart*) { return nullptr; }
    virtual std::shared_ptr<ai::task> planDelivery(agent*) { return nullptr; }
    virtual std::shared_ptr<ai::task> planHarvestTransport(agent*, const bool&) { return nullptr; }
    // Whether a dwelling's whole family is in.
    virtual bool allMembersHome() { return true; }

    // Construction: pause, demolition and taking a demolition back.
    void togglePauseConstruction();
    void interruptConstructionWork();
    void cancelDemolish();
    // Trees of the site leave the town's chop list.
    void dropTreesFromChopList();

    // Construction needs in cart-load portions, step counts and progress.
    void rebuildNeededResources();
    void addNeededResource(const int& type, const float& amount);
    chunk_array<resource> getNeededResources() const;
    int getDeliverableNeeds(const bool& capByIdleCarts);
    int countOpenBuildSteps();
    // The goods the kind itself brings into the town (felled, dug, made), not
    // those it only stores or sells. The makers of building materials answer.
    virtual bool makes(const resource::type&) const { return false; }
    // A site the builders pass over for now: nothing it still needs is
    // anywhere in town or made by a finished building, and nothing is left to
    // build with what it holds. Reads the needed materials as last rebuilt.
    bool waitsForAbsentMaterials();
    int countStartedBuildSteps() const;
    bool hasStandingBuildSteps() const;
    float getConstructionProgress() const;
    // The progress bar and the step chart of the properties panel.
    void drawConstructionProgress(const vec2& origin);

    // Carrying.
    void toggleEmptyStorage();
    // A carter's trip: take the cart where it stands, load at `from`, unload
    // at `to`, ask for the next delivery at `nextTaskAt` when given, and
    // bring the cart back. The cart is reserved at once.
    static std::shared_ptr<ai::task> planCartTrip(base_cart* cart, building* from, building* to,
                                                  const resource::type& type, const float& amount, NavNode* nextTaskAt);

protected:
    // A node made without refusals (force), marked before the graph sees it;
    // a dry node counts as land whatever lies under it (a pier's boarding place).
    NavNode* placeNode(const vec3& position, bool link, bool manualLinks, DoorInstance* door, bool dry = false,
                       int island = -1);
    NavWall* postNewWall(const vec3& a, const vec3& b, bool reRoute, bool keep, bool temporary);
    // Storage load: Logs and Water weigh nothing, eggs and nails a hundredth.
    float storageLoad(bool withReserved, bool withIncoming) const;
    // A kind's own saved fields are checked like the framework's.
    [[noreturn]] void failLoad(const char* what, int32_t value) const;
    int32_t readCount(archive& ar, int64_t bytesEach) const;
    resource::type readResourceType(archive& ar) const;
    // What the local market's box over the building lists (when it has one).
    void showGoodsOnSale(const chunk_array<resource::type>& goods);

private:
    void updateStateStep();
    void updatePlacing();
    void updateConstruction();
    void updateAppear();
    void updateFadeIn();
    void updateFadeOut();
    void dropWaterWhileEmptying();
    void leaveDemolitionPiles();
    bool isDemolitionOver() const;
    bool allBuildStepsStand() const;
    wstr constructionStatus();

    // Construction and demolition planning.
    void workOutNeededResources();
    std::shared_ptr<ai::task> planConstructionStep();
    std::shared_ptr<ai::task> planDemolitionStep();
    bool canSupplyStep(const buildStage* stage) const;
    buildStep* findBuildStep(const int& part, const int& step, const char* what);
    void giveBackStepMaterial(const buildStage* stage, bool onlyMain);

    // Carrying.
    std::shared_ptr<ai::task> createEmptyingTask(citizen* carrier, bool isWorker);

    // Saved record.
    void saveBuildSteps(archive& ar) const;
    void loadBuildSteps(archive& ar);
    void rebaseAmbientTimer();
    void readEntRefs(archive& ar, chunk_array<base*>& list);
    void readNodeRefs(archive& ar, chunk_array<NavNode*>& list);
    void readStats(archive& ar, chunk_array<resourceStat>& stats);

    // The manager, workers and laborers as a save names them: any entity,
    // until postLoad keeps the citizens among them.
    base* m_pLoadedManager = nullptr;
    chunk_array<base*> m_aLoadedWorkers;
    chunk_array<base*> m_aLoadedLaborers;

    neededLoadsCache m_neededLoads;
};

// Adds to a type's row of this year's statistics; a type new this year gets
// a row there and a zero row in last year's table, so both list it.
resourceStat* addToYearStats(chunk_array<resourceStat>& thisYear, chunk_array<resourceStat>& lastYear,
                             resource::type type, float amount, float value);

// Set after a building was read from a save older than the carter switch:
// its steps' builder nodes are restored from the first builder node.
extern bool gbLegacyBuildNodes;

} // namespace ent
