#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "assets/world_assets.h"
#include "buildings/resource_stat.h"
#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"
#include "ent/citizen_records.h"
#include "ent/door_instance.h"
#include "ent/nav_wall.h"
#include "ent/particle.h"
#include "ent/resource.h"
#include "world/economy_stats.h"
#include "world/name_lists.h"
#include "world/nav_request.h"
#include "world/occupied_space.h"
#include "world/road_link.h"
#include "world/seasons.h"
#include "world/soil_zone.h"
#include "world/spatial_records.h"
#include "world/terrain/floor_index.h"
#include "world/terrain/terrain_grid.h"
#include "world/tick_input.h"
#include "world/town.h"
#include "world/tree_kinds.h"
#include "world/world_clock.h"
#include "world/world_seams.h"

namespace ent {
class base;
class building;
class citizen;
class family;
} // namespace ent

struct NavNode;
struct pathPoint;
struct NavWall;
struct PathCacheEntry;
struct levelSettings;
struct order;
struct placementState;
struct texture;
class animation;
class savedViewState;
class uiMapView;

// What the simulation is made of: the clock, the entities, the ground, the
// navigation graph, the town and its statistics, with the answers the
// simulation asks of them. The world object (uiMapView) is one; simulation
// code reaches it through gpWorld and needs nothing of the window, the HUD
// or the drawing.
// How often the tick found the navigation threads still at work on what
// earlier ticks asked, and how long it waited for them.
struct navWaitStats {
    int64_t iTicks = 0;
    int64_t iWaits = 0;
    double dSecondsWaited = 0.0;
    double dLongestWait = 0.0;
};

struct worldState : seasonValues {
    static constexpr double YEAR_LENGTH = 20000.0;
    static constexpr double START_YEAR_TIME = 20000.0 * 7.0 / 24.0;
    static constexpr int PATH_CACHE_LISTS = 1024;
    static constexpr int GRAPH_MUTEXES = 16;

    // Game clock and speed.
    int m_iYear = 0;
    double m_dYearTime = START_YEAR_TIME;
    double m_dFrameTime = 0.0;
    double m_dGameSpeed = 1.0;
    double m_dTargetGameSpeed = 1.0;
    float m_flGameSpeedCoef = 1.0f;
    bool m_bPaused = false;
    bool m_bSkipTimeStep = false;

    // Level state.
    levelSettings* m_pLevel = nullptr;
    // The level whose map images and level file the ground and its objects
    // are made from, and the folder they lie under (empty: the game folder,
    // the working directory).
    str m_sMapLevel = "level06";
    str m_sMapFolder;
    // Real seconds of the last autosave, or of the level's start or load.
    float m_flLastAutosaveTime = 0.0f;
    bool m_bLevelStarted = false;
    int m_iStartYear = -1;
    // The saved-game format version of the build that began this game.
    int m_iStartVersion = 477;
    bool m_bClearing = false;
    bool m_bLoadingGame = false;
    bool m_bCampFounded = false;
    ent::base* m_pCampLeader = nullptr;
    int m_iMilestone = 0;

    // Entities: m_aEnts owns them; the kind views are rebuilt every tick.
    chunk_array<ent::base*> m_aEnts;
    chunk_array<ent::base*> m_aNewEnts;
    chunk_array<ent::base*> m_aBuildings;
    chunk_array<ent::base*> m_aAgents;
    chunk_array<ent::base*> m_aCitizens;
    chunk_array<ent::base*> m_aCarts;
    chunk_array<ent::base*> m_aPathStarts;
    // Walls added by the navigation thread whose crossing paths must be
    // found again. Paths belong to the main thread, so the tick tests them
    // (under m_mtxPathStarts, like m_aPathStarts).
    chunk_array<NavWall> m_aRestartWalls;
    chunk_array<ent::family*> m_aFamilies;
    chunk_array<ent::base*> m_aProjects;
    // Open and taken vehicle orders (world/vehicle_orders.h), owned here.
    chunk_array<order*> m_aOrders;
    ent::base* m_pConstructionDepartment = nullptr;
    ent::base* m_pCurrentProject = nullptr;
    // The placement ghost while the player places a building: ground and
    // floor queries leave it out.
    ent::base* m_pHover = nullptr;

    // Ground the buildings claim, with their paths, and the resource moves
    // the player ordered: both are saved with the game.
    chunk_array<occupiedSpace> m_aOccupiedSpace;
    chunk_array<moveRequest> m_aMoveRequests;

    // Levelled building sites and painted deposits, kept for saved games.
    chunk_array<chunk_array<vec3>> m_aFlattenAreas;
    chunk_array<chunk_array<vec3>> m_aFlattenBlendAreas;
    chunk_array<chunk_array<vec3>> m_aDepositAreas;
    // Trees the player marked for felling (indexes into m_aTrees).
    chunk_array<int> m_aManualChopList;

    // Debug river flow vectors: start and end, pair by pair.
    chunk_array<vec3> m_aRiverFlows;

    // Checks a citizen name pair that once appeared twice; off in play.
    bool m_bCheckDuplicateName = false;

    // Ground.
    chunk_array<soilZone> m_aSoilZones;
    chunk_array<DoorInstance> m_aDoors;
    // Door slots handed out so far in this level (freed ones included).
    int m_iDoorSlotsUsed = 0;
    chunk_array<particle> m_aParticles;
    chunk_array<vec3> m_aTallStructures;
    chunk_array<fishingSpot> m_aFishingSpots;
    // Every tree of the level (owned); the chop list holds indexes into it of
    // the trees the construction projects need felled, in project order.
    chunk_array<TreeInstance*> m_aTrees;
    chunk_array<int> m_aChopList;
    // Floors by ground cell; the tick's list rebuilds invalidate it.
    mutable floorIndex m_floorIndex;
    // The level's ground grid (terrain::VERTEX_COUNT vertices, none before a
    // level has ground) and its chunks.
    std::unique_ptr<terrainVertex[]> m_pTerrain;
    chunk_array<terrainChunk> m_aChunks;
    chunk_array<float> m_aFlattenTolerances;

    int m_iMainIsland = -1;

    // Textures and animations by file name, loaded on first request and
    // kept for the whole run.
    chunk_array<texture*> m_aTextures;
    chunk_array<animation*> m_aAnimSets;

    // Models, point lists and skeletons: filled by the model loader.
    worldAssets m_assets;

    // GPU buffers the tick writes through the seam (made by the renderer).
    uint32_t m_iTerrainTextureArray = 0;
    uint32_t m_iRoadLinkVBO = 0;
    uint32_t m_iDoorInstanceVBO = 0;
    uint32_t m_iParticleVBO = 0;
    int m_iUploadedLinks = 0;
    // roadLinksLook of the links last uploaded: wear fades in steps far
    // finer than the texture map shows, and an upload draws the map again.
    // Cleared with the level, so a new level's links always go up.
    uint64_t m_iUploadedLinksLook = 0;
    uint32_t m_iTreeInstanceVBO = 0;
    // The crop instance buffer (world/field_instances.h).
    uint32_t m_iFieldInstanceVBO = 0;

    // Trees (render/terrain/tree_instances.*): the species table and the
    // groups' slot counter. The level's tree points are kept until the trees
    // are planted from them; m_iTreeCount counts them while they exist.
    treeSpecies m_aTreeSpecies[trees::KIND_COUNT];
    int m_iTreeGroupCount = 0;
    std::unique_ptr<vec3[]> m_pLevelTreePoints;
    int m_iTreeCount = 0;

    // Navigation: the graph mutexes come first in every lock order.
    std::mutex aNavMutexes[GRAPH_MUTEXES];
    std::mutex m_mtxEnts;
    std::mutex m_mtxNodes;
    std::mutex m_mtxPathStarts;
    std::mutex m_mtxWalls;
    std::mutex m_mtxPathLookup;
    std::mutex m_mtxPathCache;
    std::mutex m_mtxNavQueue;
    // Wakes the navigation thread: a request was queued, the frame uploaded
    // the road wear, or the threads are stopping.
    std::condition_variable m_cvNavQueue;
    // Owned and joined when released; slot 0 of the workers stays empty
    // because the navigation thread serves that graph itself.
    std::unique_ptr<std::jthread> m_pNavThread;
    std::unique_ptr<std::jthread> aPathWorkerThreads[GRAPH_MUTEXES];
    int m_iThreadCount = 0;
    std::deque<NavRequest> m_qNavRequests;
    // Path questions the navigation thread has taken, in the order they were
    // asked, until the tick hands their answers over (under m_mtxNavQueue).
    std::deque<PathRequest*> m_qPathAnswers;
    // The tick holds the navigation thread while it runs, so the graph, the
    // path cache and the road wear change only between ticks (under
    // m_mtxNavQueue, as the two below).
    bool m_bNavHeld = false;
    // The navigation thread is working through requests it took and has not
    // yet filed the answers the workers found for them.
    bool m_bNavBusy = false;
    // Set by installNavThreads: the threads answer through m_qPathAnswers,
    // which the tick waits for and hands over.
    bool m_bNavHandOver = false;
    // Signalled when the navigation thread goes idle and when an answer is in.
    std::condition_variable m_cvNavIdle;
    navWaitStats m_navWaits;
    std::atomic<int> m_iPathRequests{0};
    std::atomic<int> m_iNavRequests{0};
    std::atomic<bool> m_bRoadWearUpdated{false};
    // Odd while the year wraps: the year and the time of year change
    // together, and a thread that reads them meanwhile reads again.
    std::atomic<uint32_t> m_iClockWrap{0};
    NavNode* m_pLandEntryNode = nullptr;
    NavNode* m_pRiverEntryNode = nullptr;
    chunk_array<RoadLink> m_aLinks;
    int m_iLinksCount = 0;
    int m_iPavedLinksCount = 0;
    int m_iPlowedLinksCount = 0;
    large_chunk_array<NavNode*> m_aNodes;
    large_chunk_array<NavWall*> m_aWalls;
    large_chunk_array<NavWall*> m_aWallCopies;
    chunk_array<chunk_array<PathCacheEntry*>> m_aPathCache;
    int m_iStraightPathUses = 0;

    // Town administration.
    chunk_array<department> m_aDepartments;
    chunk_array<townPolicy> m_aPolicies;
    float m_flBasicWage = 2.5f;
    float m_flLaborerWage = 2.5f;
    float m_flMarketPriceFactor = 1.0f;
    float m_flPurchasePriceFactor = 0.9f;
    float m_flHouseRent = 0.3f;
    float m_flLandTax = 0.1f;
    float m_flWealthTax = 0.0f;
    float m_flTavernTax = 0.0f;
    float m_flTreasury = 0.0f;
    // Game time of the last wage and tax payment; -1 until the first tick.
    double m_dLastWageTime = -1.0;
    // Months last seen by the seasonal hiring and by the families' counters.
    int m_iLastMonth = -1;
    int m_iLastFamilyMonth = -1;
    bool m_bSeasonalHiring = false;
    // The player's last word on seasonal hiring, kept while no counselor
    // holds the policy on.
    bool m_bSeasonalHiringChoice = false;
    // Hay held by the dryers with at least half a load.
    float m_flHayStock = 0.0f;
    // The most workers of any one forestry, counted up to 2.
    int m_iForesterCount = 0;
    // What holds migration back, recomputed every tick (world/town_rules.cpp):
    // market 0 none, 1 short of food, 2 enough; religion 0 chapel needed,
    // 1 church needed, 2 none required, 3 satisfied; tavern 0 needed, 1 none
    // required, 2 satisfied.
    int m_iMarketState = 0;
    bool m_bJobsAvailable = false;
    bool m_bWaterSufficient = false;
    bool m_bHousingAvailable = false;
    int m_iReligionState = 2;
    int m_iTavernState = 1;
    bool m_bAlcoholAvailable = false;
    bool m_bMigrationAllowed = true;
    // Game times before which no newcomer or tavern-keeper family comes, and
    // of the next trade visit; -1 before the first.
    float m_flNextNewcomersTime = -1.0f;
    float m_flNextTavernFamilyTime = -1.0f;
    float m_flNextTradeVisit = -1.0f;

    // The icon texture of every resource id (textures come once they can be
    // loaded; the ids are there from the start).
    chunk_array<resourceIcon> m_aResourceIcons;

    // Statistics.
    moneyStats m_moneyThisYear;
    moneyStats m_moneyLastYear;
    chunk_array<resourceTotal> m_aResourceTotals;
    // Set by the idle-cart search when no cart outside the cart sheds is free.
    bool m_bAllCartsBusy = true;
    // What the buildings produced: this year's table, then last year's.
    chunk_array<resourceStat> m_aProductionStats[2];
    // What construction spent: this year's table, then last year's.
    chunk_array<resourceStat> m_aSpentStats[2];
    // Goods counted as they move, this year's table then last year's: sold
    // (with their money), produced, exported and imported.
    chunk_array<resourceStat> m_aSoldStats[2];
    chunk_array<resourceStat> m_aProducedStats[2];
    chunk_array<resourceStat> m_aExportedStats[2];
    chunk_array<resourceStat> m_aImportedStats[2];

    // Citizens' tables: portrait layers, the death register, the open posts
    // and the job seekers counted in this tick.
    chunk_array<facePart> m_aPortraitParts;
    chunk_array<deathRecord> m_aDeaths;
    chunk_array<entStatRecord> m_aEntStats;
    int m_iJobSeekers = 0;
    int m_iJobSeekersMen = 0;
    int m_iJobSeekersWomen = 0;
    int m_iJobSeekerDraw = 0;
    // Counts of the open posts: for men, in all, for women.
    int m_iVacanciesMen = 0;
    int m_iVacancyCount = 0;
    int m_iVacanciesWomen = 0;

    // Citizen names.
    chunk_array<surnameRecord> m_aSurnames;
    chunk_array<wstr> m_aMaleNames;
    chunk_array<wstr> m_aFemaleNames;
    chunk_array<int> m_aMaleNameWeights;
    chunk_array<int> m_aFemaleNameWeights;
    // Seeds each first-name draw; the game asks the system's random device.
    std::function<uint32_t()> m_fnNameSeed;
    // Seeds the random draws of a level start once its maps are read (nodes,
    // trees, birds); unset, the clock's seed of the map reading stands.
    std::function<uint32_t()> m_fnLevelSeed;

    // Wind and seasons.
    float m_flWindAngle = 0.0f;
    float m_flTargetWindAngle = 0.0f;
    vec3 m_vWindDirection{1.0f, 0.0f, 0.0f};
    vec3 m_vTargetWindDirection{1.0f, 0.0f, 0.0f};
    float m_flWindStrength = 1.0f;
    float m_flTargetWindStrength = 1.0f;
    float m_flNextWindChange = 0.0f;
    // The calendar values (water colour, greenery, fruit, snow) come with seasonValues.

    // What the tick reads of the frame and the keyboard; the game's default
    // answers from the UI system and the platform.
    std::unique_ptr<tickInput> m_pInput = std::make_unique<tickInput>();
    // The real time the simulation reads; moved on by the clock step of
    // every tick with the frame's real seconds.
    std::unique_ptr<worldClock> m_pClock = std::make_unique<programClock>();

    // The thread bodies: the game's navigation thread and path workers unless
    // a test has chosen others before init.
    std::function<void()> m_fnNavThreadBody;
    std::function<void(int)> m_fnPathWorkerBody;
    // Where init reads the processor count; tests choose one.
    std::function<int()> m_fnProcessorCount;
    // Wakes threads that wait on something of their own (the path workers'
    // slots) when the world ends.
    std::function<void()> m_fnWakeThreads;

    // Called between the tick's steps with the step's name; tests record it.
    std::function<void(const char*)> m_fnStepHook;
    // Called with every path question put to the cache (a distance question
    // has no destination), under the queue's lock; benchmarks record them.
    std::function<void(NavNode* from, NavNode* to, bool bForwardOnly, bool bDistanceOnly)> m_fnPathQueryHook;
    // Called on the thread that found a path just before the answer is filed,
    // and on the navigation thread before it applies a change to the graph;
    // tests slow the threads down with them.
    std::function<void()> m_fnBeforePathAnswer;
    std::function<void()> m_fnBeforeGraphChange;
    // Called with every answer as the tick hands it over, in hand-over order.
    std::function<void(const PathRequest& request, const chunk_array<pathPoint>& answer)> m_fnPathAnswerHook;
    // The front end, sound, drawing and kinds this world reaches out to.
    worldSeams m_seams;

    // Creates a tree at the position's surface (scale -1: a random one, age:
    // how long before now it stood at scale 0.2, island -1: worked out).
    // A seedling comes hidden, with the marker a forester plants it at (its
    // owner's, linked to the owner's entrance): the marker is returned, null
    // for any other tree. A kind outside the table or a position that is not
    // finite is refused.
    ent::building* addTreeInstance(const vec3& position, const int& kind, const float& age, const float& scale,
                                   const bool& orchard, const bool& seedling, const bool& skipIslandLookup,
                                   ent::building* owner, const int& island);
    // The seedling marker of the tree, among the new entities.
    ent::building* addSeedlingMarker(int tree, ent::building* owner);
    // Writes the record again at its slot of the instance buffer.
    void uploadTreeInstance(TreeInstance* tree);
    // A standing tree (not cut, not a never-felled kind) inside the play area
    // closer than the radius to the point (x and z).
    bool isTreeNear(const vec3& point, float radius) const;
    // Entity destructors run while the entity list is locked: they may post
    // navigation requests but never take a graph mutex (that order would
    // deadlock with the navigation thread). Graph locks go through here,
    // which refuses them inside a destructor.
    std::unique_lock<std::mutex> lockGraphMutex(int index);
    static bool isFreeingEntities();
    double getGameTime() const { return m_iYear * YEAR_LENGTH + m_dYearTime; }
    // The clock as the navigation thread and the path workers read it while
    // the main thread moves it on (the main thread writes it atomically).
    double getYearTimeFromThread() const;
    double getGameTimeFromThread() const;
    int getMonth() const; // 1 (January) .. 12
    int getYear() const { return m_iYear; }
    double getFrameTime() const { return m_dFrameTime; }
    double realSeconds() const { return m_pClock->realSeconds(); }
    int pickWeightedFirstName(int sex, const chunk_array<int>& inUse) const;
    int pickSurname() const;
    void rememberFieldSoil(const chunk_array<vec3>& outline, const vec3& deficits);
    vec3 getFieldSoilNutrients(const chunk_array<vec3>& outline) const;
    // Hands out `count` consecutive particle instance slots; -1 when none.
    int addParticleInstances(const vec3& position, int count);
    void freeParticleInstances(int first, int count);
    // Every payment of the town goes through here with its moneyKind: the
    // treasury and the year's money statistics.
    void addMoneyFlow(const float& amount, const int& kind);
    // Adds to this year's spent statistics of the type (a negative amount
    // lowers it).
    void addResourceSpent(const int& type, const float& amount);
    void addResourceSold(const ent::resource::type& type, float amount, float money);
    void addResourceProduced(const ent::resource::type& type, float amount);
    void addResourceExported(const ent::resource::type& type, float amount);
    void addResourceImported(const ent::resource::type& type, float amount);
    // Rebuilds the list of open posts (m_aEntStats) and its counts.
    void updateStatistics();
    // The loaded model with this index, null for -1 or an index never loaded.
    model* getModel(int index) const;
    int findPointListIndex(const str& name) const { return m_assets.findPointListIndex(name); }
    // Spatial answers the terrain gives once a level's ground exists; a world
    // without terrain has no chunks and no water islands.
    int getTerrainChunkIndex(const vec3& point) const;
    // Chunks whose cells touch the point's cell, in list order (at most 9).
    void getNeighbourChunks(const vec3& point, int* indexes, int* count) const;
    // Ground height at the point's x and z, 0 off the grid; with buildings,
    // raised to the highest floor there (a digging site's floor is relative).
    float getTerrainHeight(const vec3& point, const bool& withBuildings) const;
    void addTallStructure(const vec3& top);
    // Town-wide lookups (world/spatial_lookups.cpp, world/searches.cpp).
    // Road distance between two nodes from the path cache, the straight
    // distance while unknown; an unknown pair is queued while fewer than 20
    // paths are in flight, or always with bForce.
    float getPathDistance(NavNode* a, NavNode* b, const bool& bForce);
    float getResourceTotal(const ent::resource::type& resource, const bool& bRecount);
    float getMarketTotal(const ent::resource::type& resource);
    float getExportableTotal(const ent::resource::type& resource, const bool& bDocks);
    // The next active building of the type after `after` (null: from the
    // start); no wrap-around.
    ent::building* findNextBuildingByName(const str& type, ent::base* after, const bool& bManagedOnly);
    int countCitizens() const;
    ent::building* getConstructionDepartment() const;
    void updateChopList();
    // A felled tree leaves every project's list of trees to fell.
    void removeTreeFromProjects(int tree);
    // The tree is cut: it stands no more and its record goes up again.
    void cutTreeInstance(int tree);
    void updateBuilders(const bool& bProjectFinished);
    // The project builders and supply carts serve now; cached unless a flag
    // asks for a fresh choice (world/construction_management.cpp).
    ent::building* getNextProject(const bool& bDeliverableOnly, const bool& bRecompute);
    void reconsiderAllReedPoints();
    // The animation of this file name, read once; never null.
    animation* getAnimSet(const str& name);
    // Island of the first reachable node near the point (land: its own chunk
    // first, then the chunks around it; water: the 3 x 3 chunks around it),
    // -1 outside the playable square or with none. bLock holds the node list.
    int getLandIslandAt(const vec3& point, const bool& bLock = false);
    int getWaterIslandAt(const vec3& point, const bool& bLock = false);
    // A node at pos, wet where the ground (with buildings) is at or below 0;
    // with bRegister it joins the graph under the graph mutexes. Null for a
    // position that is not a number.
    NavNode* createNavNode(const vec3& pos, const bool& bRegister);
    void postRecomputeIslandsRequest();
    // The first free record of the crop buffer (render/ground_cover_draw.cpp);
    // the gardens and fields that write crops take their records from it.
    int m_iFieldInstanceCount = 0;

    // The simulation's part of a frame (world/world_tick.cpp), each step
    // followed by step() with its name: its opening (path answers, wind,
    // trash), the entity pass (the town rules, the merge of new entities,
    // paths, entities, doors, families) and its closing (construction,
    // seasons, the clock and the road links). The world object runs the
    // three itself with its own steps between them (uiMapView::update).
    void tick();
    void tickOpening();
    void tickEntityPass();
    void tickClosing();
    void takePathAnswers();
    void step(const char* name);
    void updateWind();
    // Frees trashed entities that allow it, then families left without members.
    void removeTrash();
    void removeEmptyFamilies();
    void mergeNewEntities();
    void restartPaths();
    void updateEntities();
    void updateDoors();
    void updateFamilies();
    void updateSeasons();
    void advanceClock();
    void uploadRoadLinks();
    // Frees every entity, family and vehicle order of the world.
    void deleteAllEntities();
    // Every reference the world keeps to an entity about to be freed goes.
    void forgetEntity(ent::base* e);
    // Drops the claimed ground at index i; the others keep their strip
    // indexes in their kind's draw lists.
    void removeOccupiedSpace(int i);
    // Registers the building's ground and path outlines as occupied space
    // once, and clears what lies under them: a waterside building covers the
    // fishing spots inside its outlines (a spot a boat holds waits for the
    // boat), and new ground makes the reed cutters look again
    // (world/claimed_ground.cpp).
    void claimGround(ent::building& building);
    // No building's ground (paths aside) holds the point; the owner's own
    // records are skipped, and with activeOnly only finished buildings count.
    bool isPlacementClear(const vec3& point, ent::base* ignoreOwner, const bool& activeOnly);
    // The segment touches no occupied space, paths included.
    bool isSegmentClear(const vec3& a, const vec3& b);
    // The copy of the navigation walls the placement tools snap to.
    void rebuildWallSnapshot();
    // The settlers' camp around the point (world/camp.cpp).
    void spawnCamp(const vec3& point);

    // The level's life (save/level_lifecycle.cpp, save/level_loader.cpp).
    // Reads the level's file: its outcrops, deposits and fishing spots (not
    // when skipping objects, as under a saved game) and its river flow.
    void loadLevel(const bool& skipObjects);
    // Plants the level's forests from the tree points of its maps by the
    // level's tree rule (pines or spruces); the points are freed after.
    void addLevelTrees();
    // What a level start sets of the simulation before the ground is made:
    // the clock at the level's first morning, the running flags, the arrival
    // timers and the autosave clock.
    void resetClockForLevel();
    // After the ground of a new level is made: its entry nodes and birds,
    // the town's island and the game's first year and version.
    void populateNewLevel();
    // The land and river entries claim their squares of ground.
    void claimEntrySquares();
    // Empties the simulation's lists of the level being left (what the
    // threads could reach has gone already): occupied space, moves, soil,
    // fishing spots, chop lists, doors, the ground marks and the economy.
    void clearLevelLists();
    // Clears the world and sets up the level by name, for a new game or
    // under a saved game being loaded; the world object answers, a world
    // nobody watches has no ground to make and refuses.
    virtual bool startLevel(const str& name, const bool& newGame, const int& option);
    // Saved games by file name inside the user's save folder (save/).
    void saveGame(const wstr& name);
    bool loadGame(const wstr& name);
    // The view's part of a saved game, as the front end seam hands it out;
    // null for a world nobody watches.
    savedViewState* savedView() const { return m_seams.frontEnd().savedView(); }

    // The town rules of the tick (world/town_rules.cpp): those that run
    // before the entities are merged, and those after the entity pass.
    void updateTownRulesBeforeMerge();
    void updateTownRulesAfterEntities();
    // A family arriving by wagon at the land entry for a free dwelling or to
    // keep a tavern (world/newcomers.cpp).
    void createNewcomerFamily(ent::building* dwelling, const bool& bTavern);
    // Rolls the statistics over at the first tick of a calendar year.
    void updateNewYear();
    // At the first tick of a calendar year: this year's money and resource
    // statistics become last year's, then every entity sees the new year.
    void rollOverYear();
    // Once more than a game day has passed: wages of every operational
    // building, then rent, land and wealth tax of the households and the
    // taverns' tax, all for the whole time since the last payment.
    void payWagesAndTaxes();
    // Seasonal hiring of every building when the month changes (only while
    // the town hires seasonally) and the families' monthly counters.
    void updateMonthChange();
    void updateHayStock();
    void resetJobSeekers();
    void drawJobSeeker();
    void updateForesterCount();
    void regrowFishingSpots();
    void recountResourceTotals();
    // Families living in tents move into the first free house.
    void settleHomelessFamilies();
    // The migration conditions; answers the tick's base delay of arrivals.
    // The steps that read the population take the tick's count (-1: count now).
    float updateTownConditions(int population = -1);
    // Tavern keepers, marriages into free houses and newcomer families.
    void updateFamilyArrivals(const float& baseDelay, int population = -1);
    // A new family of the two in the free dwelling, with the news posted.
    void marry(ent::citizen* man, ent::citizen* woman, ent::building* home);
    void updateTradeVisits(int population = -1);
    void repairReservedCarts();
    void applyPolicies();
    // Planted trees old enough to stand as grown ones lose their planting mark.
    void updateTreeFlags();

    // A bare world: the clock at the start of a day, the name lists, the
    // town's departments and policies and level06's settings; the kinds
    // answer and uploads go to whatever GL context is current, and the
    // other seams stay silent until a front end installs its own.
    worldState();
    worldState(const worldState&) = delete;
    worldState& operator=(const worldState&) = delete;
    // Frees what releaseSimulation frees, unless the composite did already.
    virtual ~worldState();
    // Frees the entities, the level settings, the navigation graph, the
    // trees, textures and animations. The composite calls it once its
    // threads and sound have stopped, since they use all of these.
    void releaseSimulation();
    // Frees the navigation graph: the queued requests, walls and nodes, and
    // the entry nodes that were among them. Only while no thread runs.
    void freeNavigationGraph();
    static int languageAtStart();
    void readNameLists();
    // The level's base graph from its ground: shore walls, water and land
    // nodes, their links and islands and the walls around the playable square.
    // Runs at level start, before any building or agent exists.
    void createTerrainNodes();

    // The selection and the ghost being placed, as the front end seam hands
    // them out; null for a world that nobody watches.
    const placementState* placement() const { return m_seams.frontEnd().placement(); }
    // Whether the entity is the one the player selected.
    bool isSelected(const ent::base* e) const;
};

// The one world object, as the front end and the drawing see it. Setting it
// points gpWorld and the other views of the world at the same object, so a
// test or the game sets only this.
class worldPointer {
public:
    worldPointer& operator=(uiMapView* map);
    operator uiMapView*() const { return m_pMap; }
    uiMapView* operator->() const { return m_pMap; }

private:
    uiMapView* m_pMap = nullptr;
};

extern worldPointer gpMap;
// The same world as the simulation sees it; null while gpMap is.
extern worldState* gpWorld;
// Whether the navigation threads run; they end their loops once it is false.
extern std::atomic<bool> gbThreadsRunning;
