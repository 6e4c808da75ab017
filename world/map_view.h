#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/ui/ui_box.h"
#include "assets/world_assets.h"
#include "buildings/building_placement.h"
#include "buildings/resource_stat.h"
#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/str.h"
#include "core/vec.h"
#include "ent/citizen_records.h"
#include "ent/door_instance.h"
#include "ent/nav_wall.h"
#include "ent/particle.h"
#include "ent/resource.h"
#include "render/gl_building_renderer.h"
#include "render/model_buffers.h"
#include "render/model_draw.h"
#include "render/programs/ground_cover_programs.h"
#include "render/programs/object_program.h"
#include "render/programs/overlay_program.h"
#include "render/programs/portrait_program.h"
#include "render/programs/sprite_program.h"
#include "render/programs/terrain_program.h"
#include "render/programs/tree_programs.h"
#include "render/programs/water_program.h"
#include "render/render_targets.h"
#include "render/terrain/pit_patches.h"
#include "render/terrain/tree_kinds.h"
#include "world/name_lists.h"
#include "world/nav_request.h"
#include "world/placement/occupied_space.h"
#include "world/road_link.h"
#include "world/seasons.h"
#include "world/soil_zone.h"
#include "world/spatial_records.h"
#include "world/terrain/floor_index.h"
#include "world/terrain/terrain_grid.h"
#include "world/tick_input.h"
#include "world/town.h"
#include "world/world_seams.h"

namespace ent {
class base;
class agent;
class building;
class citizen;
class family;
} // namespace ent

struct NavNode;
class uiMessengerButton;
struct order;
struct texture;
class animation;
struct NavWall;
struct PathCacheEntry;
struct levelSettings;
struct levelImage;
class font;

// Population needed for each milestone; the milestone dialog reads it.
extern int gaMilestonePopulation[2];
// Cleared when the world goes, so the navigation and path threads end.
extern std::atomic<bool> gbThreadsRunning;

class audioDevice;
class audio_track;
class playingSound;
struct ambienceState;

// The one world object: every entity, the clock, the town and the tables the
// simulation reads. It is made once, before any model or GL resource exists,
// and works without a window; `init` completes it once the content is up.
class uiMapView : public uiBox, public seasonValues {
public:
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
    // Messenger buttons above the minimap, left to right (the world owns them
    // as children).
    chunk_array<uiMessengerButton*> m_aMessengerButtons;

    // Selection and placement.
    ent::base* m_pSelected = nullptr;
    ent::base* m_pPrevSelected = nullptr;
    // Where the last step through the buildings of one type stopped.
    int m_iBuildingCycleIndex = 0;
    ent::base* m_pHover = nullptr;
    ent::base* m_pDestinationSource = nullptr;
    // A vehicle or animal dragged from a panel: the building it comes from,
    // the accepting building under the pointer and every building that would
    // take it. Cleared by the drop and by a change of selection.
    ent::building* m_pDragSource = nullptr;
    ent::building* m_pDropTarget = nullptr;
    chunk_array<ent::building*> m_aDropTargets;
    vec3 m_vIP;
    vec3 m_vMouseTerrainPos;
    vec3 m_vPressPoint;
    vec3 m_vStartPoint;
    vec3 m_vEndPoint;
    bool m_bLeftDown = false;
    bool m_bRightDown = false;
    bool m_bLeftDragged = false;
    bool m_bRightDragged = false;
    bool m_bIgnoreNextLeftUp = false;
    bool m_bMouseRayUp = false;
    str m_sHoverType;
    int m_iHoverStage = 0;
    float m_flHoverAngle = 0.0f;
    int m_iFieldStage = -1;
    int m_iBridgeStage = -1;
    chunk_array<vec3> m_aFieldCorners;
    chunk_array<vec2> m_aYardPoints;
    int m_iDraggedYardPoint = -1;
    int m_iHighlightedYardPoint = -1;
    bool m_bEditingYard = false;
    bool m_bPlacementValid = true;
    wstr m_sRefusal;
    wstr m_sPrompt;
    int m_iMoveResource = 0;
    float m_flMoveAmount = 0.0f;
    bool m_bCopyTool = false;
    // Placement, selection and input (world/placement/).
    placementFlags m_problems;
    vec3 m_vMouseNdc{0.0f, 0.0f, 1.0f};
    chunk_array<occupiedSpace> m_aOccupiedSpace;
    chunk_array<occupiedSpace> m_aGhostOutlines;
    chunk_array<moveRequest> m_aMoveRequests;
    bool m_bMoveReserved = false;
    bool m_bMoveByWagon = false;
    int m_iMoveRecordField = 0;
    // Levelled building sites and painted deposits, kept for saved games.
    chunk_array<chunk_array<vec3>> m_aFlattenAreas;
    chunk_array<chunk_array<vec3>> m_aFlattenBlendAreas;
    chunk_array<chunk_array<vec3>> m_aDepositAreas;
    // Trees the player marked for felling (indexes into m_aTrees).
    chunk_array<int> m_aManualChopList;
    // The terrain's elevation texture (made by the renderer).
    uint32_t m_iElevationTexture = 0;
    // Debug river flow vectors: start and end, pair by pair.
    chunk_array<vec3> m_aRiverFlows;

    // Camera: each value in use eases toward its goal.
    vec3 m_vCameraTarget{-872.3172f, 120.0f, 1318.6313f};
    vec3 m_vCameraTargetGoal{-872.3172f, 120.0f, 1318.6313f};
    vec3 m_vCameraAngles{1.0f, -167.0f, 0.0f};
    vec3 m_vCameraAnglesGoal{1.0f, -167.0f, 0.0f};
    float m_flPitch = 0.74999994f;
    float m_flPitchGoal = 0.74999994f;
    float m_flManualPitch = 0.6f;
    float m_flZoom = 0.8f;
    float m_flZoomGoal = 0.8f;
    // The perspective projections init builds: the main view and the sky's.
    mat4 m_mProjection;
    mat4 m_mSkyProjection;
    // Planes pass everything until the first camera update. The view planes
    // are the current pass's; the other two sets stand in for them while the
    // shadow and low-shadow visibility flags are worked out.
    vec4 m_aViewFrustum[6] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    vec4 m_aWideFrustumPlanes[6] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    vec4 m_aReflectionFrustumPlanes[6] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
                                          {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    mat4 m_matViewProj;
    mat4 m_matMapView;

    // Debug switches (registered with the debug overlay when it exists).
    bool m_bDrawCitizens = true;
    bool m_bDrawBuildings = true;
    bool m_bDrawTrees = true;
    bool m_bDrawSmoke = true;
    bool m_bDrawFences = true;
    bool m_bDrawHiShadow = true;
    bool m_bDrawLoShadow = true;
    bool m_bViewTargetElevation = true;
    bool m_bDrawFailedPaths = true;
    bool m_bDrawFishingSpots = false;
    bool m_bDrawRiverFlow = false;
    // Checks a citizen name pair that once appeared twice; off in play.
    bool m_bCheckDuplicateName = false;

    enum overlay { OVERLAY_FIELDS, OVERLAY_WORKERS, OVERLAY_VEHICLES, OVERLAY_RESIDENTS, OVERLAY_PROBLEMS, OVERLAY_LOCAL_MARKET };
    bool aOverlays[6] = {true, false, true, true, true, false};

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
    int m_iTextureMapRecords = 0;
    bool m_bShowOccupiedSpace = false;
    int m_iGhostTreeCount = 0;
    int m_iSelectedTree = -1;
    vec2 m_vBrushRadii{150.0f, 200.0f};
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

    // Renderer. The builders (render/programs/) make these once while init
    // runs with a GL context; none is freed before exit. Each group belongs
    // to the files named in its comment.

    // The loader's model lists on the GPU (render/model_buffers.*).
    modelBuffers m_modelBuffers;

    // Object program and its depth twin (render/programs/object_program.*).
    uint32_t m_iObjectProgram = 0;
    uint32_t m_iObjectDepthProgram = 0;
    uint32_t m_iStaticModelsVAO = 0;
    uint32_t m_iAnimatedModelsVAO = 0;
    uint32_t m_iBuildModelsVAO = 0;
    objectUniforms m_objectUniforms;
    objectDepthUniforms m_objectDepthUniforms;
    void createObjectProgram();

    // Model draws (render/model_draw.*): the pass state they read.
    bool m_bDepthPass = false;
    bool m_bSnowAmountSet = false;
    // Set by a pass that keeps the water fog on for seated citizens too.
    bool m_bSkipWaterFogSwitch = false;
    mat4 m_mShadowBias;
    mat4 m_mLowShadowBias;
    uint32_t m_iWhiteTexture = 0;
    uint32_t m_iFlatNormalTexture = 0;
    uint32_t m_iHataNormalsTexture = 0;
    modelDrawTextures m_modelDrawTextures;
    // The 1x1 white and flat-normal textures and the village house normals.
    void createDefaultTextures();
    void drawModel(const int& modelIndex, const chunk_array<float>& offsets, const mat4& viewProj,
                   const mat4& shadowBias, const mat4& modelMatrix, const int& stages, const float& opacity,
                   const float& snowFactor, const float& crossfade, const int& crossfadeTexture);

    // Buildings drawn with the model draws (render/gl_building_renderer.*),
    // installed once the programs are built. The entity pass sets its
    // view-projection and shadow bias here before buildings draw.
    glBuildingRenderer m_buildingRenderer{*this};
    mat4 m_mPassViewProj;
    mat4 m_mPassShadowBias;

    // Door program and the door draw (render/programs/door_program.*,
    // render/door_draw.*, the door table in render/door_instances.*).
    uint32_t m_iDoorProgram = 0;
    uint32_t m_iDoorVAO = 0;
    // The door model, looked up by file name on the first draw; -1 absent.
    static constexpr int DOOR_MODEL_UNKNOWN = -2;
    int m_iDoorModel = DOOR_MODEL_UNKNOWN;
    void createDoorProgram();
    // Every leaf of the level in one instanced draw, freed slots included
    // (they lie far below). The far shadow map (pass 5) gets none; any other
    // pass leaves the door program current.
    void drawDoors(int pass, const mat4& viewProj, const mat4& shadowBias);

    // Overlay program and the ground strips of occupied space
    // (render/programs/overlay_program.*, render/ground_strips.*).
    uint32_t m_iOverlayProgram = 0;
    overlayLocations m_overlayLocations;
    uint32_t m_iGroundStripVBO = 0;
    uint32_t m_iGhostStripVBO = 0;
    uint32_t m_iSnowBlockVBO = 0;
    uint32_t m_iGroundStripVAO = 0;
    uint32_t m_iGhostStripVAO = 0;
    uint32_t m_iSnowBlockVAO = 0;
    int m_iSnowBlockVertices = 0;
    // The buildings' runs, per kind in record order (an occupiedSpace's
    // strip index is its place in its kind's lists).
    int m_iGroundStripVertices = 0;
    chunk_array<int> m_aGroundStripFirst;
    chunk_array<int> m_aGroundStripCount;
    chunk_array<int> m_aPathStripFirst;
    chunk_array<int> m_aPathStripCount;
    // The ghost's runs, rebuilt with its outlines on every pointer move.
    int m_iGhostStripVertices = 0;
    chunk_array<int> m_aGhostGroundStripFirst;
    chunk_array<int> m_aGhostGroundStripCount;
    chunk_array<int> m_aGhostPathStripFirst;
    chunk_array<int> m_aGhostPathStripCount;

    // Strip and dots programs (render/programs/strip_program.*,
    // render/programs/dots_program.*, render/link_arcs.*, render/path_ribbon.*,
    // render/marker_mesh.*, render/progress_ring.*). The first strip buffer
    // serves link arcs, the marker and UI rings; the second path ribbons.
    uint32_t m_iStripProgram = 0;
    uint32_t m_iStripVBO = 0;
    uint32_t m_iPathStripVBO = 0;
    uint32_t m_iStripVAO = 0;
    uint32_t m_iPathStripVAO = 0;
    int m_iStripMVPUniform = -1;
    int m_iStripColorUniform = -1;
    uint32_t m_iDotsProgram = 0;
    uint32_t m_iDotsVBO = 0;
    uint32_t m_iDotsDiamondVBO = 0;
    uint32_t m_iDotsVAO = 0;
    int m_iDotsColorUniform = -1;
    int m_iDotsViewUniform = -1;
    int m_iDotsProjectionUniform = -1;
    // Staging lists, refilled by every call of their draw.
    chunk_array<vec3> m_aLinkArcVertices;
    chunk_array<vec3> m_aPathRibbonVertices;
    chunk_array<vec3> m_aRingVertices;
    chunk_array<vec3> m_aDotPositions;
    // The marker's triangles, read from its model on the first draw.
    chunk_array<vec3> m_aMarkerVertices;
    bool m_bMarkerMeshRead = false;
    void createStripProgram();
    void createDotsProgram();
    // The caller has made the strip program current with the first strip
    // vertex array bound and set the marker's matrix and colour.
    void drawMarkerMesh();
    // Rows of dots along arches (fan or pairs as drawLinkArcs); moving dots
    // flow from each arch's start to its end. The caller has made the dots
    // program current with its vertex array bound and set its matrices and colour.
    void drawDottedArcs(const chunk_array<vec3>& points, bool pairs, bool moving);

    // Camera (render/camera.*, world/camera_steering.*). The pose and its
    // goals are the camera members above; these are what updateCamera
    // derives from them each frame, and the input it keeps between frames.
    vec3 m_vEyePos;
    vec3 m_vViewDir;
    mat4 m_mView;
    mat4 m_mLightProjection;
    mat4 m_mLightView;
    mat4 m_mLightViewProjection;
    mat4 m_mLowLightViewProjection;
    // Made while the frame render draws the water's reflection (the water
    // keeps its last one while frozen); the camera takes its planes a frame
    // late.
    mat4 m_mReflectionViewProjection;
    float m_flGhostTurnSpeedGoal = 0.0f;
    bool m_bFollowSelected = false;
    // The agent panel's "Show path": the selected agent's path is drawn.
    bool m_bShowPath = false;
    int m_iVisibleChunks = 0;
    int m_iVisibleTriangles = 0;
    vec2 m_vPrevPointer;
    bool m_bRotateCursor = false;
    void updateCamera();
    void updateReflectionViewProjection();
    // The eye the current goal point would give (the minimap's view cone).
    vec3& getCameraEyePosition(vec3& eye) const;
    // A level starts with the camera still over its start point, at the
    // standard tilt and distance, turned as it was.
    void placeCameraForLevel(const vec3& start);
    // A loaded game's camera, still: each goal is the value it was saved with.
    void restoreCamera(const vec3& target, const vec3& rotation, float tilt, float distance);
    // The tick's camera input: tilt keys, rotating and panning by mouse, with
    // the pointer's movement since the last tick.
    void steerCameraGoals(const vec2& pointerMoved);
    void panCameraGoal(const vec2& pointerMoved);
    // Turns a rotatable ghost by the speed the camera eased.
    void turnGhostByKeys();

    // The frame (render/frame_render.*, render/terrain_draw.cpp,
    // render/entity_pass.*; the scene draws of sky, water, ground cover,
    // particles and overlays in their own files under render/).
    int m_iCurrentPass = 1;
    bool m_bOptimizeTerrain = true;
    bool m_bDrawDebugLines = true;
    int m_iTrianglesOptimized = 0;
    int m_iNearChunks = 0;
    int m_iFarChunks = 0;
    uint32_t m_iPitHeightTexture = 0;
    uint32_t m_iScreenOverlayProgram = 0;
    uint32_t m_iScreenQuadVAO = 0;
    uint32_t m_iScreenQuadVBO = 0;
    // The glow post-process (render/programs/screen_overlay_program.*).
    void createScreenOverlayProgram();
    uint32_t m_iFoamProgram = 0;
    void draw() override;
    void renderFrame();
    void drawTerrain(int& nearCount, int& farCount, const mat4& viewProj, int& pass);
    void drawTerrainPits(const mat4& viewProj, int pass);
    void drawEntities(const mat4& viewProj, const mat4& shadowBias, int pass);
    void drawSky(const mat4& view);
    void drawSun();
    void drawWater();
    void renderTextureMap();
    // Texture map pass (render/texture_map_pass.*): the map projection, made
    // with the render targets.
    mat4 m_mTextureMapProjection;
    void drawParticles(const mat4& view, int pass);
    void drawPlacementOverlays();
    void drawGroundCover(const mat4& viewProj, const mat4& shadowBias, int pass);

    // Sky, sun, water and foam (render/programs/sky_foam_programs.*,
    // render/programs/water_program.*, render/sky_draw.cpp). Textures are
    // loaded on their first draw (-1 until then).
    uint32_t m_iSkyProgram = 0;
    uint32_t m_iSkyVAO = 0;
    int m_iSkyMVPUniform = -1;
    int m_iSkyWinterUniform = -1;
    int m_iSkyTexture = -1;
    int m_iSkyWinterTexture = -1;
    int m_iSunTexture = -1;
    uint32_t m_iSpriteProgram = 0;
    uint32_t m_iSpriteVAO = 0;
    // Particles and snowfall (render/programs/sprite_program.*,
    // render/particle_draw.cpp).
    spriteLocations m_spriteLocations;
    int m_iSmokeTexture = -1;
    int m_iSnowflakesTexture = -1;
    // The sun's record and the first of the snowfall's, reserved once by the
    // first update.
    int m_iSunInstance = -1;
    int m_iSnowflakeInstances = -1;
    void createSpriteProgram();
    void drawParticleEntity(const ent::base& e);
    void drawSnowfall();
    // Placement overlays (render/placement_overlay_draw.cpp): whether every
    // tree under the ghost stands on the main island, counted with
    // m_iGhostTreeCount each frame.
    bool m_bTreesToRemoveReachable = true;
    int m_iStripesTexture = -1;
    int m_iFellingMarkerTexture = -1;
    uint32_t m_iWaterProgram = 0;
    uint32_t m_iWaterVAO = 0;
    waterLocations m_waterLocations;
    int m_iWaterNormalTexture = -1;
    void createSkyProgram();
    void createFoamProgram();
    void createWaterProgram();

    // Road map and tree map programs, drawn into the texture map
    // (render/programs/texture_map_programs.*).
    uint32_t m_iRoadMapProgram = 0;
    uint32_t m_iRoadMapVAO = 0;
    int m_iRoadSegmentIndexCount = 0;
    int m_iRoadSegmentTexture = -1;
    int m_iRoadMapMVPUniform = -1;
    int m_iRoadMapOutUniform = -1;
    uint32_t m_iTreeMapProgram = 0;
    uint32_t m_iTreeMapVAO = 0;
    int m_iTreeMapMVPUniform = -1;
    int m_iTreeMapTimeUniform = -1;
    int m_iTreeMapLeavesUniform = -1;
    int m_iTreePointTexture = -1;
    void createRoadMapProgram();
    void createTreeMapProgram();

    // Trees (render/terrain/tree_*.*, render/programs/tree_programs.*): the
    // species table, the groups' slot counter, the instance buffer and the
    // two tree programs. m_aTrees and m_iTreeCount above hold the records.
    treeSpecies m_aTreeSpecies[trees::KIND_COUNT];
    int m_iTreeGroupCount = 0;
    uint32_t m_iTreesProgram = 0;
    uint32_t m_iTreesDepthProgram = 0;
    treeLocations m_treeLocations;
    treeDepthLocations m_treeDepthLocations;
    uint32_t m_iTreeModelVBO = 0;
    uint32_t m_iTreeModelIBO = 0;
    uint32_t m_iTreeInstanceVBO = 0;
    uint32_t m_iTreesVAO = 0;
    uint32_t m_iSingleTreeVAO = 0;
    uint32_t m_iSingleTreeVBO = 0;
    int m_iSpruceSnowMask = -1;
    int m_iPineSnowMask = -1;
    // The placement ghost's tree, kept between draws.
    TreeInstance m_ghostTree = ghostTreeRecord();
    // Creates a tree at the position's surface (scale -1: a random one, age:
    // how long before now it stood at scale 0.2, island -1: worked out).
    // Returns the seedling site made for a seedling (none exists yet: null).
    // A kind outside the table or a position that is not finite is refused.
    ent::building* addTreeInstance(const vec3& position, const int& kind, const float& age, const float& scale,
                                   const bool& orchard, const bool& seedling, const bool& skipIslandLookup,
                                   ent::building* owner, const int& island);
    // Writes the record again at its slot of the instance buffer.
    void uploadTreeInstance(TreeInstance* tree);
    // A standing tree (not cut, not a never-felled kind) inside the play area
    // closer than the radius to the point (x and z).
    bool isTreeNear(const vec3& point, float radius) const;
    // Frees every tree and empties the chunks' groups for the next level.
    void clearTreeInstances();
    void createTreesProgram();
    void drawTrees(const mat4& viewProj, const mat4& shadowBias, int pass);
    void drawGhostTree();

    // Crops, wild plants, grass and meadow flowers (render/programs/
    // ground_cover_programs.*, render/field_instances.*,
    // render/terrain/plant_instances.*, render/ground_cover_draw.cpp).
    uint32_t m_iFieldProgram = 0;
    uint32_t m_iFieldVAO = 0;
    uint32_t m_iFieldInstanceVBO = 0;
    // The first free record of the crop buffer.
    int m_iFieldInstanceCount = 0;
    fieldLocations m_fieldLocations;
    uint32_t m_iPlantsProgram = 0;
    uint32_t m_iPlantsVAO = 0;
    uint32_t m_iPlantInstanceVBO = 0;
    uint32_t m_iGrassProgram = 0;
    uint32_t m_iGrassVAO = 0;
    uint32_t m_iGrassGridVBO = 0;
    // Meadow flowers: the grass program over one place buffer of every
    // flower of a chunk, turned at random once for the whole run.
    uint32_t m_iFlowerVAO = 0;
    uint32_t m_iFlowerPlaceVBO = 0;
    bool m_bFlowerPlacesUploaded = false;
    void createFieldProgram();
    void createPlantsProgram();
    void createGrassProgram();
    // Sorts the level's plant points into the chunks' plant groups, after
    // what the groups already hold, and uploads every group's runs.
    void createPlants();

    // Terrain grid, mesh and program (render/terrain/*,
    // render/programs/terrain_program.*). m_pTerrain and m_aChunks above
    // hold the grid and its chunks; m_iElevationTexture its heights.
    // The level whose map images the ground is made from, and the folder
    // they lie under (empty: the game folder, the working directory).
    str m_sMapLevel = "level06";
    str m_sMapFolder;
    int m_iTerrainVertexCount = 0;  // records in m_pTerrain once the renderer made it
    std::unique_ptr<terrainVertex[]> m_aPlantPoints;
    int m_iPlantPointCount = 0;
    // The level's tree points, kept until the trees are planted from them;
    // m_iTreeCount counts them while they exist.
    std::unique_ptr<vec3[]> m_pLevelTreePoints;
    int m_iTreeCount = 0;
    uint32_t m_iBackgroundElevationTexture = 0;
    uint32_t m_iTerrainVAO = 0;
    uint32_t m_iTerrainVBO = 0;
    uint32_t m_iTerrainIBO = 0;
    int m_iTerrainIndexCount = 0;
    void createMapProgram();
    uint32_t m_iTerrainProgram = 0;
    terrainLocations m_terrainLocations;
    uint32_t m_iTerrainPatchVAO = 0;
    uint32_t m_iTerrainPatchVBO = 0;
    uint32_t m_iTerrainPatchIBO = 0;
    uint32_t m_iTerrainPatchInstanceVBO = 0;
    int m_iTerrainPatchStripCount = 0;
    int m_iTerrainPatchFanCount = 0;
    uint32_t m_iPitPatchVAO = 0;
    uint32_t m_iPitPatchMeshVBO = 0;
    uint32_t m_iPitPatchVBO = 0;
    // The pit patches in use are the first m_iTextureMapRecords records
    // (render/terrain/pit_patches.*).
    pitPatch aTextureMapRecords[PIT_PATCH_CAPACITY];
    void createTerrainProgram();
    // Rebuilds the ground from the level's map images. Images that cannot be
    // used leave flat ground at water level and an error in the log.
    void reloadMaps();
    void recomputeTerrainNormals();
    void updateChunkHeightBounds();
    // The grid at its full size and the 32 x 32 chunk list with its squares.
    void allocateTerrain();
    // The elevation textures and the vertex buffer from the grid (with a GL
    // context only); `background` is the scenery's height image.
    void uploadTerrain(const levelImage& background);

    // Render targets and model snow maps (render/render_targets.*,
    // render/model_snow_maps.*). Made once at set-up at the sizes of
    // m_renderLimits; a later change of window size or settings waits for
    // the next start. A target whose frame buffer is incomplete is logged and
    // left at 0 (its pass is skipped); incomplete shadow maps fall back to
    // the lit 1 x 1 maps of shadows off.
    renderTargetLimits m_renderLimits;
    uint32_t m_iShadowFBO = 0;
    uint32_t m_iShadowMap = 0;
    uint32_t m_iLowShadowFBO = 0;
    uint32_t m_iLowShadowMap = 0;
    uint32_t m_iWaterFBO = 0;
    uint32_t m_iReflectionTexture = 0;
    uint32_t m_iReflectionDepth = 0;
    uint32_t m_iTextureMapFBO = 0;
    uint32_t m_aiTextureMap[2] = {};
    uint32_t m_iBloomFBO = 0;
    uint32_t m_aiBloomTextures[2] = {};
    uint32_t m_iBloomDepthBuffer = 0;
    uint32_t m_iIntermediateFBO = 0;
    uint32_t m_aiIntermediateTextures[2] = {};
    uint32_t m_iMinimapFBO = 0;
    uint32_t m_iMinimapTexture = 0;
    uint32_t m_iMapShotFBO = 0;
    uint32_t m_iMapShotTexture = 0;
    // The minimap program (render/programs/minimap_program.*): the wedge's
    // 64-byte buffer and the buildings' ground for the minimap panel; the
    // level's paper map is drawn into m_iMinimapTexture at every level start
    // (render/minimap.*).
    uint32_t m_iMinimapProgram = 0;
    uint32_t m_iMinimapVAO = 0;
    uint32_t m_iMinimapVBO = 0;
    uint32_t m_iMinimapOutlineVAO = 0;
    uint32_t m_iMinimapOutlineVBO = 0;
    void createMinimapProgram();
    void generateMinimap();
    // The portrait program (render/programs/portrait_program.*): one layer
    // of the face array per record of m_aPortraitParts, built once the
    // records are known.
    uint32_t m_iPortraitProgram = 0;
    uint32_t m_iPortraitVAO = 0;
    uint32_t m_iPortraitVBO = 0;
    uint32_t m_iPortraitTextureArray = 0;
    portraitLocations m_portraitLocations;
    void createPortraitProgram();
    renderTargetLimits currentRenderLimits() const;
    void createWaterFBO();
    void createTextureMapFBO();
    void createBloomFBO();
    void createMinimapFBO();
    void createMapShotFBO();
    void makeLitShadowMaps();
    bool makeShadowFrameBuffer(uint32_t& fbo, uint32_t map);
    void makeSingleColourTarget(uint32_t& fbo, uint32_t& texture, int side, const char* failure);
    // One depth layer per name of m_assets.m_aSnowMapModels, in that order:
    // each model's top surface seen from above (render/model_snow_maps.h).
    uint32_t m_iModelSnowMaps = 0;
    void renderSnowMapLayers(int layers);
    void drawSnowMapLayer(int layer);

    // Navigation: the graph mutexes come first in every lock order.
    std::mutex aNavMutexes[GRAPH_MUTEXES];
    std::mutex m_mtxEnts;
    std::mutex m_mtxNodes;
    std::mutex m_mtxPathStarts;
    std::mutex m_mtxWalls;
    std::mutex m_mtxPathLookup;
    std::mutex m_mtxPathCache;
    std::mutex m_mtxNavQueue;
    std::thread* m_pNavThread = nullptr;
    std::thread* aPathWorkerThreads[GRAPH_MUTEXES] = {};
    int m_iThreadCount = 0;
    std::deque<NavRequest> m_qNavRequests;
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

    // The UI system's italic face (the regular one when the file is missing).
    font* m_pItalicFont = nullptr;

    // HUD panels (owned by the box tree once init has made them).
    uiBox* m_pMainMenu = nullptr;
    uiBox* m_pMiniMap = nullptr;
    uiBox* m_pLevelEditorBar = nullptr;
    uiBox* m_pMessageLog = nullptr;
    uiBox* m_pCampButton = nullptr;
    uiBox* m_pCopyButton = nullptr;
    uiBox* m_pStateBar = nullptr;
    uiBox* m_pBuildBar = nullptr;
    uiBox* m_pWorldMap = nullptr;
    uiBox* m_pBuildQueue = nullptr;
    uiBox* m_pMessageQueue = nullptr;
    uiBox* m_pBuildingProperties = nullptr;
    uiBox* m_pAgentProperties = nullptr;
    uiBox* aControlPanels[3] = {};
    // The standard button skin (normal, hover, pressed), loaded on first use.
    int m_aiStandardSkin[3] = {-1, -1, -1};
    bool m_bStandardSkinLoaded = false;
    uiBox* m_pPopulationPopup = nullptr;
    uiBox* m_pEconomyPopup = nullptr;
    uiBox* m_pTreePopup = nullptr;
    uiBox* m_pMilestoneDialog = nullptr;
    uiBox* m_pHelpDialog = nullptr;
    // Where the dialogs that live outside the world go: the UI system's root
    // box unless a test gives one. Without either they are not made.
    uiBox* m_pRootBox = nullptr;
    // The driver's texture unit limit, read once at init.
    int m_iMaxTextureUnits = 0;

    // Held keys and screen edges, sampled at the start of each tick.
    bool m_bShiftDown = false;
    bool m_bAltDown = false;
    bool m_bCtrlDown = false;
    bool m_bKeyForward = false;
    bool m_bKeyLeft = false;
    bool m_bKeyBack = false;
    bool m_bKeyRight = false;
    bool m_bKeyTurnLeft = false;
    bool m_bKeyTurnRight = false;
    bool m_bKeyZoomIn = false;
    bool m_bKeyZoomOut = false;
    bool m_bKeyRotateCW = false;
    bool m_bKeyRotateCCW = false;
    bool m_bEdgeLeft = false;
    bool m_bEdgeTop = false;
    bool m_bEdgeBottom = false;
    bool m_bEdgeRight = false;
    int m_iEditorTool = 0;

    float m_flHoverTurnSpeed = 0.0f;
    ent::base* m_pHighlightEnt = nullptr;
    float m_flLastAutosaveTime = 0.0f;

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
    std::unique_ptr<tickInput> m_pInput;

    uiMapView();
    ~uiMapView() override;

    // The level's life (save/level_lifecycle.cpp, save/level_loader.cpp).
    // Empties the world of the running level: entities, graph, trees, money
    // and statistics; the navigation threads start again on the empty graph.
    void clearLevel();
    // Clears the world and sets up the level by name, for a new game or under
    // a saved game being loaded. A name that is not a level's or a level
    // whose map images cannot be used is refused with a message before
    // anything is cleared, and the running game stays; answers whether the
    // level started.
    bool startLevel(const str& name, const bool& newGame, const int& option);
    // Saved games by file name inside the user's save folder (save/).
    void saveGame(const wstr& name);
    bool loadGame(const wstr& name);
    // Reads the level's file: its outcrops, deposits and fishing spots (not
    // when skipping objects, as under a saved game) and its river flow.
    void loadLevel(const bool& skipObjects);
    // Plants the level's forests from the tree points of its maps by the
    // level's tree rule (pines or spruces); the points are freed after.
    void addLevelTrees();
    // Frees every entity, family and vehicle order of the world.
    void deleteAllEntities();
    // Frees the navigation graph: the queued requests, walls and nodes, and
    // the entry nodes that were among them. Only while no thread runs.
    void freeNavigationGraph();
    // Takes every messenger button off the screen.
    void removeMessengerButtons();

    // Completes the world once every model texture is up: threads, panels,
    // totals, GL resources and skeletons. The steps that need a GL context
    // run only with one; steps of subsystems not yet present are skipped.
    void init();
    // Path-worker slots for a processor count: one per processor but one,
    // at least 2 and at most 16 (slot 0 serves the navigation thread).
    static int threadCountFor(int processors);
    // Makes the HUD panel frames and tool buttons in their places: children
    // of the world except the milestone and help dialogs (the root's).
    void createPanels();
    // The sound output's start and stop (audio/), and the GL programs and
    // frame buffers of the drawing.
    void startAudio();
    void stopAudio();
    void createShadowFBO();
    void createPrograms();
    void createOverlayProgram();
    void generateModelSnowMaps();
    void createFrameBuffers();
    // Sorts the totals by the resources' display names, as UTF-16 units.
    void sortResourceTotals(const std::function<wstr(int)>& nameOf);
    // Every resource's icon texture, the checkerboard's for a name that is
    // no image; nothing without a GPU to load them on.
    void loadResourceIcons();
    // Logs the seam methods the game still answers with their silent default.
    void logSilentSeams();

    // The thread bodies: the game's navigation thread and path workers unless
    // a test has chosen others before init.
    std::function<void()> m_fnNavThreadBody;
    std::function<void(int)> m_fnPathWorkerBody;
    // Where init reads the processor count; tests choose one.
    std::function<int()> m_fnProcessorCount;
    // Wakes threads that wait on something of their own (the path workers'
    // slots) when the world ends.
    std::function<void()> m_fnWakeThreads;

    bool onKeyDown(const int& key) override;
    bool onKeyUp(const int& key) override;
    bool onLeftDown() override;
    bool onLeftUp() override;
    bool onRightDown() override;
    bool onRightUp() override;
    bool onMiddleDown() override;
    bool onMouseMove(const vec2& pointer) override;
    bool onWheel(const float& notches) override;
    bool onHotkey(const int& code, const float& wheelStep);

    // Placement, selection and picking (world/placement/).
    void updateMouseRay(const vec2& pointer);
    ent::base* getHoveredBuilding();
    void selectBuilding(ent::base* e);
    void startHoverBuilding(const str& typeName);
    void startHoverGrainField(const int& crop);
    void placeHoveredBuilding();
    void cancelPlacement();
    void cycleFieldAnchor(const int& step);
    // The pointer-move step of placement at the current pointer.
    void followPointer();
    void rebuildWallSnapshot();
    vec3 snapToFences(vec3& result, const vec3& point, bool& snapped, ent::base* ignore);
    bool isPlacementClear(const vec3& point, ent::base* ignoreOwner, const bool& activeOnly);
    bool isSegmentClear(const vec3& a, const vec3& b);
    // Occupied space and its strips (render/ground_strips.*).
    void removeOccupiedSpace(int i);
    void rebuildGroundStrips(ent::base* ghost);
    bool isGhostBlocked();
    void flattenBuildingSite(ent::building* b);
    void clearTreesInFootprint(ent::building* b);
    void flattenTerrain(const chunk_array<vec3>& polygon, const chunk_array<vec3>& blend, const float& tolerance);
    void paintTerrainHeights(const chunk_array<chunk_array<vec3>>& polygons, const bool& record);
    void applyTerrainBrush(vec3& centre, float& inner, float& outer, float& strength, bool& flatten);
    void startChooseDestination(ent::building* source, moveChoice& choice, bool& byWagon);
    void update() override;

    // Frees trashed entities that allow it, then families left without members.
    void removeTrash();
    void removeEmptyFamilies();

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
    int getMonth() const;  // 1 (January) .. 12
    int getYear() const { return m_iYear; }
    double getFrameTime() const { return m_dFrameTime; }

    int pickWeightedFirstName(int sex, const chunk_array<int>& inUse) const;
    int pickSurname() const;

    void rememberFieldSoil(const chunk_array<vec3>& outline, const vec3& deficits);
    vec3 getFieldSoilNutrients(const chunk_array<vec3>& outline) const;

    // Hands out `count` consecutive particle instance slots; -1 when none.
    int addParticleInstances(const vec3& position, int count);
    void freeParticleInstances(int first, int count);

    // The tick's steps, in the order `update` runs them; split out so that
    // each can be followed on its own.
    void sampleModifiers();
    void sampleKeys();
    void sampleCameraKeys();
    void updateWind();
    void mergeNewEntities();
    void restartPaths();
    void updateEntities();
    void updateDoors();
    void updateFamilies();
    void updateViewFlags();
    void updateSeasons();
    void advanceClock();
    void uploadRoadLinks();

    void onSelectionChanged();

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
    // Messages of the message queue (world/map_messages.cpp): good news or a
    // warning, with a messenger button when a town is given (-1: none), and
    // plain information.
    void postMessage(const wstr& text, ent::base* target, const int& town, const bool& bFlag);
    void postPlainMessage(const wstr& text);
    // Once per tick: buttons of towns whose visit ended go, the rest close up.
    void updateMessengerButtons();
    // The control-panel pages and the world map take one another's place.
    void closePanels();
    void toggleEconomyPanel();
    void togglePopulationPanel();
    void toggleWorldMap();
    // Selects the next (step +1) or previous (-1) active building of the type
    // after the selected one, wrapping at either end.
    void selectNextBuildingOfType(const int& step, const str& typeName);
    // At the first tick of a calendar year: this year's money and resource
    // statistics become last year's, then every entity sees the new year.
    void rollOverYear();

    // The town rules of the tick (world/town_rules.cpp): those that run
    // before the entities are merged, and those after the entity pass.
    void updateTownRulesBeforeMerge();
    void updateTownRulesAfterEntities();
    // The settlers' camp around the point (world/camp.cpp), and a family
    // arriving by wagon at the land entry for a free dwelling or to keep a
    // tavern (world/newcomers.cpp).
    void spawnCamp(const vec3& point);
    void createNewcomerFamily(ent::building* dwelling, const bool& bTavern);
    // Rolls the statistics over at the first tick of a calendar year.
    void updateNewYear();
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
    // Rebuilds the list of open posts (m_aEntStats) and its counts.
    void updateStatistics();
    void updateTradeVisits(int population = -1);
    void repairReservedCarts();
    void applyPolicies();
    // Planted trees old enough to stand as grown ones lose their planting mark.
    void updateTreeFlags();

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

    // GL id of the texture "models/" + name, the checkerboard's when the file
    // cannot be read, -1 only when not even that loads. Main thread only.
    int loadTexture(const str& name, const bool& scaleByQuality, const bool& clamp);
    bool loadTextureFile(const str& name, const bool& scaleByQuality, const bool& clamp);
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
    // The level's base graph from its ground: shore walls, water and land
    // nodes, their links and islands and the walls around the playable square.
    // Runs at level start, before any building or agent exists.
    void createTerrainNodes();

    // Called between the tick's steps with the step's name; tests record it.
    std::function<void(const char*)> m_fnStepHook;
    // The front end, sound, drawing and kinds this world reaches out to.
    worldSeams m_seams;

    // Sound (audio/): the output (null while none was started), one track per
    // file name, the started 3D sounds, how busy the building sites sound,
    // the overlay that says so, the music timer and the ambience loops.
    audioDevice* m_pAudioSystem = nullptr;
    chunk_array<audio_track*> m_aAudioTracks;
    chunk_array<playingSound*> m_aPlayingSounds;
    float m_flConstructionNoise = 0.0f;
    playingSound* m_pConstructionOverlay = nullptr;
    float m_flNextMusicTime = -1.0f;
    int m_iMusicTrack = 0;
    ambienceState* m_pAmbience = nullptr;
    audio_track* getAudioTrack(const wstr& name, bool bLoop, bool b3D);
    void updateAmbienceAndMusic();
    // The same with the clock and the real frame time given.
    void updateAmbienceAndMusic(float now, float dt);

private:
    bool m_bOneTimeSetupDone = false;
    std::mutex m_mtxIdle;
    std::condition_variable m_cvIdle;

    void startThreads();
    void stopThreads();
    void idleUntilStopped();
    void buildProjections(float aspect);

    void readNameLists();
    void checkDuplicateName(const ent::citizen& c, bool& seen);
    void step(const char* name);
    void forgetEntity(ent::base* ent);
    bool cameraKeysBlocked() const;
    void registerDebugValues();
    void createItalicFont();
    void logGLLimits();
    static int languageAtStart();
};

extern uiMapView* gpMap;
