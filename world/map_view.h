#pragma once

#include <atomic>
#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
#include "hud/hud_panels.h"
#include "render/gl_building_renderer.h"
#include "render/kept_ground.h"
#include "render/kept_shadow_maps.h"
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
#include "render/terrain/tree_draw.h"
#include "render/texture_map_pass.h"
#include "render/view_state.h"
#include "save/saved_view.h"
#include "world/name_lists.h"
#include "world/nav_request.h"
#include "world/occupied_space.h"
#include "world/placement_state.h"
#include "world/road_link.h"
#include "world/seasons.h"
#include "world/soil_zone.h"
#include "world/spatial_records.h"
#include "world/terrain/floor_index.h"
#include "world/terrain/terrain_grid.h"
#include "world/tick_input.h"
#include "world/town.h"
#include "world/tree_kinds.h"
#include "world/world_seams.h"
#include "world/world_state.h"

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
struct checkedLevelImages;
class font;

// Population needed for each milestone; the milestone dialog reads it.
extern int gaMilestonePopulation[2];
// Cleared when the world goes, so the navigation and path threads end.

class audioDevice;
class audio_track;
class playingSound;
struct ambienceState;

// The one world object: every entity, the clock, the town and the tables the
// simulation reads. It is made once, before any model or GL resource exists,
// and works without a window; `init` completes it once the content is up.
// Its members come with the plain structs of their owners: the simulation's
// (worldState), placement and selection (placementState), the view
// (viewState) and the HUD's panels (hudPanels); the GL resources and the
// sound stay here.
class uiMapView : public uiBox,
                  public worldState,
                  public placementState,
                  public viewState,
                  public hudPanels,
                  public savedViewState {
public:
    // The terrain's elevation texture (made by the renderer).
    uint32_t m_iElevationTexture = 0;
    // How many pit patches are in use (aTextureMapRecords below).
    int m_iTextureMapRecords = 0;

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
    // The object program of each feature set (objectFeature), the general
    // one among them, the rest built when a frame first needs them.
    objectProgramVariant m_aObjectPrograms[objectFeature::COUNT];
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
    bool m_bOptimizeTerrain = true;
    bool m_bDrawDebugLines = true;
    int m_iTrianglesOptimized = 0;
    int m_iNearChunks = 0;
    // The reduced chunks, the coarse ones among them first.
    int m_iFarChunks = 0;
    int m_iCoarseChunks = 0;
    // The chunks this frame draws from the coarse patch (by chunk index).
    std::bitset<terrain::CHUNK_COUNT> m_aCoarseChunks;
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
    // two tree programs. The records, the species table, the groups' slot
    // counter and the instance buffer are the world's (worldState).
    uint32_t m_iTreesProgram = 0;
    uint32_t m_iTreesDepthProgram = 0;
    treeLocations m_treeLocations;
    treeDepthLocations m_treeDepthLocations;
    // The lit program per case (treeCase bits), the general one among them.
    std::vector<treeCaseProgram> m_aTreeCasePrograms;
    const treeCaseProgram& treeProgramFor(unsigned caseBits);
    uint32_t m_iTreeModelVBO = 0;
    uint32_t m_iTreeModelIBO = 0;
    uint32_t m_iTreesVAO = 0;
    uint32_t m_iSingleTreeVAO = 0;
    uint32_t m_iSingleTreeVBO = 0;
    int m_iSpruceSnowMask = -1;
    int m_iPineSnowMask = -1;
    // The placement ghost's tree, kept between draws.
    TreeInstance m_ghostTree = ghostTreeRecord();
    // Frees every tree and empties the chunks' groups for the next level.
    void clearTreeInstances();
    void createTreesProgram();
    void drawTrees(const mat4& viewProj, const mat4& shadowBias, int pass, treeShare share = treeShare::all);

    // Crops, wild plants, grass and meadow flowers (render/programs/
    // ground_cover_programs.*, render/terrain/plant_instances.*,
    // render/ground_cover_draw.cpp); the crop buffer is the world's
    // (world/field_instances.*).
    uint32_t m_iFieldProgram = 0;
    uint32_t m_iFieldVAO = 0;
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
    // render/programs/terrain_program.*). m_pTerrain and m_aChunks (worldState)
    // hold the grid and its chunks; m_iElevationTexture its heights.
    int m_iTerrainVertexCount = 0; // records in m_pTerrain once the renderer made it
    std::unique_ptr<terrainVertex[]> m_aPlantPoints;
    int m_iPlantPointCount = 0;
    uint32_t m_iBackgroundElevationTexture = 0;
    uint32_t m_iTerrainVAO = 0;
    uint32_t m_iTerrainVBO = 0;
    uint32_t m_iTerrainIBO = 0;
    int m_iTerrainIndexCount = 0;
    void createMapProgram();
    uint32_t m_iTerrainProgram = 0;
    terrainLocations m_terrainLocations;
    // The terrain program of each case (terrainCase), the general one
    // among them; the others are built when a frame first needs them.
    std::vector<terrainCaseProgram> m_aTerrainCasePrograms;
    bool m_bTerrainShadows = false;
    const terrainCaseProgram& terrainProgramFor(unsigned caseBits);
    // The chunks whose origins the frame put in the patch instance buffer, in
    // its order (render/frame_render.*).
    std::vector<int> m_aDrawnChunkOrder;
    uint32_t m_iTerrainPatchVAO = 0;
    uint32_t m_iTerrainPatchVBO = 0;
    uint32_t m_iTerrainPatchIBO = 0;
    uint32_t m_iTerrainPatchInstanceVBO = 0;
    int m_iTerrainPatchStripCount = 0;
    int m_iTerrainPatchFanCount = 0;
    // The coarse patch's triangle list, behind the fan in the index buffer.
    int m_iTerrainPatchCoarseCount = 0;
    uint32_t m_iPitPatchVAO = 0;
    uint32_t m_iPitPatchMeshVBO = 0;
    uint32_t m_iPitPatchVBO = 0;
    // The pit patches in use are the first m_iTextureMapRecords records
    // (render/terrain/pit_patches.*).
    pitPatch aTextureMapRecords[PIT_PATCH_CAPACITY];
    void createTerrainProgram();
    // Rebuilds the ground from the level's map images. Images that cannot be
    // used leave flat ground at water level, an error in the log and the
    // reason in m_sUnusableMaps.
    void reloadMaps(checkedLevelImages* checked = nullptr);
    // Why the level's maps could not be used, by the last read of them or the
    // last level start they stopped; empty when they could. The front end
    // tells the player (gameUi::showUnusableMaps).
    std::string m_sUnusableMaps;
    void recomputeTerrainNormals();
    void recomputeTerrainNormalsAround(const std::vector<int>& changedVertices);
    // Pits of the simulation as patches of the ground (render/terrain/pit_patches.cpp).
    void digPit(const vec3& position, float headingDegrees, int& first, int& count);
    void setPitDepth(int first, int count, float depth);
    void removePit(int first, int count);
    void updateChunkHeightBounds();
    // After an edit of the ground at these grid vertices: their chunks' boxes
    // take in the new heights.
    void widenChunkHeightBounds(const std::vector<int>& changedVertices);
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
    // The reflection while it holds the sky alone (render/frame_render.*):
    // drawn again only when the view or the sky's season changes.
    skyReflection m_skyReflection;
    // The sky and the ground while no level runs or the level waits behind
    // the open menu (render/kept_ground.*): drawn again only when the view,
    // the season, the settings or the ground itself change.
    keptGround m_keptGround;
    // The near and the far shadow map while nothing they show changes
    // (render/kept_shadow_maps.*).
    keptShadowMap m_keptNearShadow;
    keptShadowMap m_keptFarShadow;
    // Set by the frame while the far trees are drawn with the ground, so
    // that the main pass's ground cover draws the near ones alone.
    bool m_bFarTreesWithGround = false;
    // The trees nearer than the far ones that sway too little to see where
    // they stand, by instance slot, and the chunks holding any of them: kept
    // with the far ones (render/terrain/tree_draw.*).
    std::vector<uint8_t> m_aStillTreeSlots;
    std::bitset<terrain::CHUNK_COUNT> m_aStillTreeChunks;
    // Raised by everything that changes the ground in place (levelled sites,
    // normals, pits, claimed-ground strips, the texture map, a level's new
    // ground): a kept picture of the ground drawn before the last raise is
    // stale.
    uint64_t m_iGroundChanges = 0;
    uint32_t m_iReflectionTexture = 0;
    uint32_t m_iReflectionDepth = 0;
    uint32_t m_iTextureMapFBO = 0;
    uint32_t m_aiTextureMap[2] = {};
    // What the texture map holds (render/texture_map_pass.*): it is drawn
    // again only when what it would show changes.
    bool m_bTextureMapDrawn = false;
    uint64_t m_iTextureMapFingerprint = 0;
    // How often it was drawn: tests and benchmarks tell a kept map by it.
    int m_iTextureMapDraws = 0;
    // The chunks the texture map may hold marks over: the terrain draws the
    // others without reading it. All of them until the map is first drawn.
    paintedChunks m_aPaintedChunks = paintedChunks::everywhere();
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

    // The driver's texture unit limit, read once at init.
    int m_iMaxTextureUnits = 0;

    uiMapView();
    ~uiMapView() override;

    // The level's life (world/map_view_level.cpp; the simulation's part in
    // save/level_lifecycle.cpp). Empties the world of the running level:
    // entities, graph, trees, money and statistics; the navigation threads
    // start again on the empty graph.
    void clearLevel();
    // A name that is not a level's or a level whose map images cannot be
    // used is refused with a message before anything is cleared, and the
    // running game stays; answers whether the level started.
    bool startLevel(const str& name, const bool& newGame, const int& option) override;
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
    // Joins the navigation threads; the game's end calls it before it lets
    // the process take the rest, and the destructor for a world freed whole.
    void stopThreads();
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
    vec3 snapToFences(vec3& result, const vec3& point, bool& snapped, ent::base* ignore);
    // Occupied space and its strips (render/ground_strips.*).
    // A record about to go: its strip leaves the draw lists, and the later
    // strips of its kind move down.
    void hideClaimedGround(const occupiedSpace& record);
    void showClaimedGround(occupiedSpace& record);
    bool ghostCoversTrees() const;
    void rebuildGroundStrips(ent::base* ghost);
    bool isGhostBlocked();
    void flattenBuildingSite(ent::building* b);
    void clearTreesInFootprint(ent::building* b);
    void flattenTerrain(const chunk_array<vec3>& polygon, const chunk_array<vec3>& blend, const float& tolerance);
    void paintTerrainHeights(const chunk_array<chunk_array<vec3>>& polygons, const bool& record);
    void applyTerrainBrush(vec3& centre, float& inner, float& outer, float& strength, bool& flatten);
    void startChooseDestination(ent::building* source, moveChoice& choice, bool& byWagon);
    // Input, the sound, the autosave, the world's tick (the parts of
    // worldState::tick, with the ghost's turning after its opening and the
    // entities' view flags after its entity pass), then the messenger
    // buttons, the camera and the panels.
    void update() override;

    // The view's steps of the frame; split out so that each can be followed
    // on its own.
    void sampleModifiers();
    void sampleKeys();
    void sampleCameraKeys();
    // The entities learn which views they stand in once they have moved.
    void updateViewFlags();

    void onSelectionChanged();
    void forgetViewedEntity(ent::base* e);

    // What saved games keep of the view (world/map_view_saves.cpp).
    saved::savedCamera savedCameraGoal() const override;
    bool savedOverlay(int overlay) const override;
    chunk_array<saved::savedMessenger> savedMessengers() const override;
    bool savedWorldMap(worldMapBlock& block) override;
    void endPlacementForSave() override;
    bool drawSavedPicture(std::vector<uint8_t>& pixels) override;
    void restoreSavedView(const saved::savedCamera& camera, const bool (&overlays)[saved::SAVED_OVERLAYS],
                          bool campFounded) override;
    void restoreMessenger(const saved::savedMessenger& messenger) override;
    void restoreWorldMap(worldMapBlock& block) override;
    void endLoading() override;
    bool holdsAutosaveBack() const override;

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
    void onCampFounded();

    // GL id of the texture "models/" + name, the checkerboard's when the file
    // cannot be read, -1 only when not even that loads. Main thread only.
    int loadTexture(const str& name, const bool& scaleByQuality, const bool& clamp);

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
    void idleUntilStopped();
    void buildProjections(float aspect);

    bool cameraKeysBlocked() const;
    void registerDebugValues();
    void createItalicFont();
    void logGLLimits();
};
