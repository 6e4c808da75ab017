/*
 * Brings the world view up, runs its frame update and takes it down again. The constructor sets
 * the size, icons, seams and font; init then builds the catalogue, audio, threads and panels and
 * runs the numbered finishing steps, unless a worldFinishDeferral leaves those to the caller.
 * After that, update samples input, ticks the entities, refreshes their view flags and moves the
 * camera, in that order. The navigation threads run beside it and read the clock through the
 * FromThread getters, so they have to be stopped before the simulation is released.
 */
#include "world/map_view.h"
#include "save/autosave.h"

#include "world/nav/nav_requests.h"
#include "world/nav/nav_thread.h"
#include "world/nav/path_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

#include "app/morvena.h"
#include "app/ui/ui_debug_tool.h"
#include "assets/animation.h"
#include "assets/skeleton_loader.h"
#include "buildings/building.h"
#include "buildings/catalogue.h"
#include "core/calendar.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/base.h"
#include "ent/nav_node.h"
#include "platform/virtual_keys.h"
#include "render/face_parts.h"
#include "render/gl_context.h"
#include "render/gl_gpu_seam.h"
#include "save/level_settings.h"
#include "settings/hotkey.h"
#include "settings/settings.h"
#include "world/camera_steering.h"
#include "world/map_view_finish.h"
#include "world/terrain/texture_cache.h"
#include "world/terrain_layers.h"
#include "world/world_seams.h"

worldPointer gpMap;
worldState* gpWorld = nullptr;
placementState* gpPlacement = nullptr;
viewState* gpView = nullptr;

// Sets the four globals together, so that code using one part of the world cannot see a different
// map from code using another. Assigning null clears them all.
worldPointer& worldPointer::operator=(uiMapView* map)
{
    m_pMap = map;
    gpWorld = map;
    gpPlacement = map;
    gpView = map;
    return *this;
}
int gaMilestonePopulation[2] = {0, 0};

namespace {

constexpr int kParticleSlotLimit = 40000;

} // namespace

uiMapView::uiMapView() : uiBox(vec2(0.0f, 0.0f), vec2(0.0f, 0.0f))
{
    setPosition(vec2(0.0f, 0.0f));
    m_vSize = m_pInput->screenSize();
    m_bLeftDown = false;
    m_bRightDown = false;

    registerDebugValues();

    // These are globals that outlive a world, so they are set again for each new one.
    gaMilestonePopulation[0] = 80;
    gaMilestonePopulation[1] = 120;

    m_vWaterColor = vec3(0.2549f, 0.2549f, 0.0f);
    loadResourceIcons();
    installGameSeams(m_seams, *this);

    createItalicFont();
}

int uiMapView::loadTexture(const str& name, const bool& scaleByQuality, const bool& clamp)
{
    return loadCachedTexture(m_seams.gpu(), m_aTextures, name, scaleByQuality, clamp);
}

void uiMapView::createItalicFont()
{
    if (!gpMorvena) return;
    static const char* const kItalicFont = "fonts/Arsenal-Italic.ttf";
    // With an error code the check reports failure as false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(kItalicFont, error)) {
        logLine("WARNING: %s cannot be opened; the regular face stands in for italics", kItalicFont);
        m_pItalicFont = &gpMorvena->m_fontSmall;
        return;
    }
    // The cast cuts off the fraction: a UI scale of 1.25 gives 17.5 and so 17 pixels.
    const int pixels = static_cast<int>(14.0f * gpMorvena->m_flUIScale);
    m_pItalicFont = gpMorvena->addExtraFont(kItalicFont, pixels, pixels, 14);
}

// Audio first, then the threads, and only then what they use; the panels go
// last with the box tree.
uiMapView::~uiMapView()
{
    stopAudio();
    stopThreads();
    releaseSimulation();
    // Another world may have taken over the pointer by now, and that one must stay set.
    if (gpMap == this) gpMap = nullptr;
}

// Labels are widened character by character, as the overlay shows them.
void uiMapView::registerDebugValues()
{
    uiDebugTool* tool = gpMorvena ? gpMorvena->m_pDebugTool : nullptr;
    if (!tool) return;
    tool->addVec3(wstr("ip"), &m_vIP);
    tool->addInt(wstr("m_iLinksCount"), &m_iLinksCount);
    tool->addInt(wstr("m_iPavedLinksCount"), &m_iPavedLinksCount);
    tool->addInt(wstr("m_iPlowedLinksCount"), &m_iPlowedLinksCount);
    const std::pair<const char*, bool*> switches[] = {
        {"_bDrawCitizens", &m_bDrawCitizens},
        {"_bDrawBuildings", &m_bDrawBuildings},
        {"_bDrawTrees", &m_bDrawTrees},
        {"_bDrawSmoke", &m_bDrawSmoke},
        {"_bDrawFences", &m_bDrawFences},
        {"_bDrawHiShadow", &m_bDrawHiShadow},
        {"_bDrawLoShadow", &m_bDrawLoShadow},
        {"_bViewTargetElevation", &m_bViewTargetElevation},
        {"_bDrawFailedPaths", &m_bDrawFailedPaths},
        {"Draw Fishing Spots", &m_bDrawFishingSpots},
        {"Draw river flow", &m_bDrawRiverFlow},
    };
    for (const auto& [label, value] : switches) tool->addVar(wstr(label), value);
}

model* worldState::getModel(int index) const
{
    // An index out of range gives null, as does a negative one for "no model", so callers have to
    // test the result.
    if (index < 0 || index >= m_assets.m_aModels.size()) return nullptr;
    return m_assets.m_aModels[index];
}

namespace {

// Main thread only, like the start-up it steers.
bool gbWorldFinishDeferred = false;

void createProgramsStep(uiMapView& w)
{
    w.m_renderLimits = w.currentRenderLimits();
    w.createShadowFBO();
    logLine("Creating programs");
    w.createPrograms();
    logLine("all programs created");
}

void terrainTexturesStep(uiMapView& w)
{
    const float start = getTime();
    logLine("loading terrain textures");
    w.m_iTerrainTextureArray = terrainLayers::buildTextureArray(
        w.m_seams.gpu(), layerFilteringFor(gSettings.bAnisotropic, gSettings.iTextureQuality));
    w.createDefaultTextures();
    logLine("loaded terrain textures in %f", getTime() - start);
}

void frameBuffersStep(uiMapView& w)
{
    const float start = getTime();
    w.generateModelSnowMaps();
    w.createFrameBuffers();
    logLine("created all fbos in %f", getTime() - start);
}

void portraitsAndSkeletonsStep(uiMapView& w, bool withGL)
{
    // The portrait parts need a GL context; the skeletons below are loaded without one too.
    if (withGL) {
        // The faces are drawn from the same layers as the portraits.
        w.m_aPortraitParts.clear();
        fillFacePartTable(w.m_aPortraitParts, faceDrawingPresent);
        logLine("face parts: %d", w.m_aPortraitParts.size());
        w.createPortraitProgram();
        setGlPointSize(5.0f);
    }
    logLine("Loading animation skeletons...");
    std::string error;
    // A failed load is logged and the start goes on.
    if (!loadSkeletons(w.m_assets, error)) logLine("ERROR: %s", error.c_str());
    logLine("done");
}

} // namespace

// Runs one of the finishing steps, so that a caller can do other work between them. Steps 0 to 2
// do nothing without a GL context, step 3 does its skeleton half, and a number beyond those is
// ignored. The context is looked up again on each call.
void finishWorldStart(uiMapView& world, int step)
{
    const bool withGL = glContextCurrent();
    switch (step) {
    case 0:
        if (withGL) createProgramsStep(world);
        break;
    case 1:
        if (withGL) terrainTexturesStep(world);
        break;
    case 2:
        if (withGL) frameBuffersStep(world);
        break;
    case 3: portraitsAndSkeletonsStep(world, withGL); break;
    default: break;
    }
}

// A plain flag and not a count: the first deferral to end switches it off, so two of them must not
// overlap.
worldFinishDeferral::worldFinishDeferral() { gbWorldFinishDeferred = true; }

worldFinishDeferral::~worldFinishDeferral() { gbWorldFinishDeferred = false; }

bool worldFinishDeferral::active() { return gbWorldFinishDeferred; }

// Leaves one processor free, within 2 to 16: 8 processors give 7 threads, 32 give 16, and 1 gives
// 2. An unknown count, reported as 0, also gives 2. The number includes the navigation thread, so
// 7 means one navigation thread and six path workers.
int uiMapView::threadCountFor(int processors) { return std::max(2, std::min(16, processors - 1)); }

void uiMapView::init()
{
    logLine("uiMapView::init");
    // Kinds are made by name from here on; their variants need the loaded models.
    buildEntityCatalogue();
    startAudio();
    startThreads();
    createPanels();

    m_aResourceTotals.resize(ent::resource::COUNT);
    // The entries start in id order, but the sort below breaks that, so afterwards m_iResource
    // tells which resource an entry is for, not its index.
    for (int i = 0; i < ent::resource::COUNT; ++i) m_aResourceTotals[i] = resourceTotal{i, 0.0f};
    sortResourceTotals([](int id) { return ent::resource::getNameByValue(static_cast<ent::resource::type>(id)); });
    logSilentSeams();

    // The tree kinds' models and heights, which planting reads with or without GL.
    fillTreeSpecies(m_aTreeSpecies, m_assets);
    const vec2 screen = m_pInput->screenSize();
    // A screen without height would divide by zero, so the aspect falls back to 1.
    buildProjections(screen.y > 0.0f ? screen.x / screen.y : 1.0f);
    // The GL steps run only where a context exists; a headless world skips them.
    if (glContextCurrent()) logGLLimits();
    // While a deferral is active, its owner has to call finishWorldStart for the steps itself,
    // from 0 up.
    if (worldFinishDeferral::active()) return;
    for (int step = 0; step < WORLD_FINISH_STEPS; ++step) finishWorldStart(*this, step);
}

// Without a GL context (a headless world) the icons stay unloaded.
void uiMapView::loadResourceIcons()
{
    if (!glGpuSeam().hasContext()) return;
    for (int i = 0; i < ent::resource::COUNT; ++i) {
        ent::resource record;
        record.m_eType = static_cast<ent::resource::type>(i);
        m_aResourceIcons[i].m_iTexture = loadTexture(ent::resource::getIcon(record), false, true);
    }
}

// What players cannot meet yet shows in the log, so a missing answer is found
// by reading it rather than by its silence.
void uiMapView::logSilentSeams()
{
    const auto& silent = m_seams.silentMethods();
    if (silent.empty()) return;
    std::string names;
    for (const std::string& name : silent) names += (names.empty() ? "" : ", ") + name;
    logLine("seams still silent (%d): %s", static_cast<int>(silent.size()), names.c_str());
}

void uiMapView::sortResourceTotals(const std::function<wstr(int)>& nameOf)
{
    // The names are fetched anew for every comparison, so nameOf must give the same answer for an
    // id throughout the sort.
    std::sort(m_aResourceTotals.begin(), m_aResourceTotals.end(), [&](const resourceTotal& a, const resourceTotal& b) {
        return nameOf(a.m_iResource) < nameOf(b.m_iResource);
    });
}

void uiMapView::startThreads()
{
    // The navigation thread stands for the whole set: while it exists, a second call starts
    // nothing.
    if (m_pNavThread) return;
    // The game runs the real navigation; tests may have chosen bodies of their own.
    if (!m_fnNavThreadBody && !m_fnPathWorkerBody) installNavThreads(*this);
    // Set before a thread starts, because an idle body returns at once when it finds the flag
    // false.
    gbThreadsRunning = true;
    const int processors =
        m_fnProcessorCount ? m_fnProcessorCount() : static_cast<int>(std::thread::hardware_concurrency());
    m_iThreadCount = threadCountFor(processors);
    auto navBody = m_fnNavThreadBody ? m_fnNavThreadBody : [this] { idleUntilStopped(); };
    m_pNavThread = std::make_unique<std::jthread>(navBody);
    // Workers are numbered from 1, as the navigation thread counts as the first of the total; slot
    // 0 is left empty.
    for (int i = 1; i < m_iThreadCount; ++i) {
        // Copied into the lambda, so that a worker does not depend on the member while it runs.
        auto workerBody = m_fnPathWorkerBody;
        aPathWorkerThreads[i] = std::make_unique<std::jthread>([this, workerBody, i] {
            if (workerBody) {
                workerBody(i);
            } else {
                idleUntilStopped();
            }
        });
    }
}

void uiMapView::idleUntilStopped()
{
    std::unique_lock<std::mutex> lock(m_mtxIdle);
    // The condition is checked before sleeping and after each wake-up, so neither a stop that came
    // earlier nor a chance wake-up is mistaken.
    m_cvIdle.wait(lock, [] { return !gbThreadsRunning.load(); });
}

// The threads use the graph, the queue and the entities, so they end before
// any of those is freed.
void uiMapView::stopThreads()
{
    // Nothing to stop before startThreads has run or after an earlier stop, so a repeated call
    // does nothing.
    if (!m_pNavThread) return;
    if (m_navWaits.iTicks > 0)
        logLine("ticks waited for the navigation threads: %lld of %lld, %.3f s in all, %.3f s at most",
                static_cast<long long>(m_navWaits.iWaits), static_cast<long long>(m_navWaits.iTicks),
                m_navWaits.dSecondsWaited, m_navWaits.dLongestWait);
    {
        // The flag changes under the idle mutex. Otherwise a thread could test it, find it still
        // true and go to sleep just after the notification, and the join below would wait for
        // ever.
        std::lock_guard<std::mutex> lock(m_mtxIdle);
        gbThreadsRunning = false;
    }
    m_cvIdle.notify_all();
    // The notification reaches just the threads in idleUntilStopped; bodies that wait on something
    // else are woken through this hook.
    if (m_fnWakeThreads) m_fnWakeThreads();
    // Resetting a jthread joins it, so this blocks until the body has returned. After the loop
    // below no thread of the set is left running.
    m_pNavThread.reset();
    for (std::unique_ptr<std::jthread>& worker : aPathWorkerThreads) worker.reset();
}

// The classic GL perspective for 67 degrees: the main view and the sky's far
// one; the map view looks straight down.
void uiMapView::buildProjections(float aspect)
{
    const auto perspective = [aspect](float nearZ, float farZ) {
        // Half of 67 degrees in radians: 1 / tan(33.5 degrees) is about 1.51. At an aspect of 16:9
        // the horizontal factor becomes about 0.85, which widens the view sideways and leaves the
        // vertical angle alone.
        const float f = 1.0f / std::tan(67.0f * 0.5f * 0.017453292519943295f);
        mat4 m;
        m[0] = f / aspect;
        m[5] = f;
        // Together with the entry at 14 this sends the near plane to depth -1 and the far plane to
        // 1, after the division by w that the -1 at 11 sets up.
        m[10] = (farZ + nearZ) / (nearZ - farZ);
        m[11] = -1.0f;
        m[14] = 2.0f * farZ * nearZ / (nearZ - farZ);
        m[15] = 0.0f;
        return m;
    };
    m_mProjection = perspective(10.0f, 20000.0f);
    m_mSkyProjection = perspective(5000.0f, 41000.0f);
    // Orthographic over the whole map (the look-down view from +y with -z up
    // maps world z to screen y).
    mat4 ortho;
    // Positions up to 10000 units from the centre fill the range -1..1, so a world x of 5000 lands
    // at 0.5.
    ortho[0] = 1.0f / 10000.0f;
    ortho[5] = 1.0f / 10000.0f;
    ortho[10] = -1.0f / 10000.0f;
    mat4 view; // eye (0, 1, 0) toward the origin, up (0, 0, -1)
    view[5] = 0.0f;
    view[6] = 1.0f;
    view[9] = -1.0f;
    view[10] = 0.0f;
    view[13] = 0.0f;
    view[14] = -1.0f;
    // The view is applied first: a point (x, y, z) becomes (x, -z, y - 1), then the scale follows.
    // Swapping the factors would give a different matrix.
    m_matMapView = ortho * view;
}

bool uiMapView::onKeyUp(const int&) { return true; }

int worldState::getMonth() const { return monthOfYear(m_dYearTime); }

double worldState::getYearTimeFromThread() const
{
    // The cast is there because atomic_ref is made here over a non-const double; the value is only
    // read.
    return std::atomic_ref<double>(const_cast<double&>(m_dYearTime)).load();
}

double worldState::getGameTimeFromThread() const
{
    while (true) {
        // An odd count means a wrap is being written, and a count that changed during the reads
        // means one came in between. In both cases the pair is read again; an even, unchanged
        // count proves that year and time belong together.
        const uint32_t before = m_iClockWrap.load(std::memory_order_acquire);
        const int year = std::atomic_ref<int>(const_cast<int&>(m_iYear)).load(std::memory_order_acquire);
        const double time = getYearTimeFromThread();
        // Neither half of a wrap may be seen without the other: a time of
        // year already wrapped with last year's counter is a year early.
        if ((before & 1u) == 0 && m_iClockWrap.load(std::memory_order_acquire) == before)
            return year * YEAR_LENGTH + time;
        std::this_thread::yield();
    }
}

int worldState::pickWeightedFirstName(int sex, const chunk_array<int>& inUse) const
{
    // Sex 1 takes the male list and any other value the female one. Without a seed source the seed
    // is 0.
    const chunk_array<int>& weights = sex == 1 ? m_aMaleNameWeights : m_aFemaleNameWeights;
    return nameLists::pickWeighted(weights, inUse, m_fnNameSeed ? m_fnNameSeed() : 0u);
}

int worldState::pickSurname() const
{
    // Answers -1 for an empty list, which would otherwise be a division by zero in the modulo
    // below.
    if (m_aSurnames.size() == 0) return -1;
    return gameRandom() % m_aSurnames.size();
}

void worldState::rememberFieldSoil(const chunk_array<vec3>& outline, const vec3& deficits)
{
    m_aSoilZones.push(soilZone{outline, deficits});
}

vec3 worldState::getFieldSoilNutrients(const chunk_array<vec3>& outline) const
{
    return soil::nutrientsFor(outline, m_aSoilZones);
}

// Finds `count` slots in a row and returns the first index, or -1 when there is nothing to add or
// no room. The first free run that is long enough is reused; failing that, the array grows at its
// end. With four slots of which the middle two are free, a request for 3 finds no run, starts at
// index 4 and makes the array 7 long.
int worldState::addParticleInstances(const vec3& position, int count)
{
    if (count <= 0) return -1;
    const int used = m_aParticles.size();
    int first = -1;
    for (int i = 0; i + count <= used && first < 0; ++i) {
        int run = 0;
        while (run < count && m_aParticles[i + run].m_bFree) ++run;
        if (run == count) first = i;
    }
    if (first < 0) {
        // The limit applies to growth alone, so a full array can still serve requests from freed
        // slots.
        if (used + count > kParticleSlotLimit) {
            logLine("WARNING: particle instance buffer full; %d slots refused", count);
            return -1;
        }
        first = used;
        m_aParticles.resize(used + count);
    }
    for (int i = first; i < first + count; ++i) {
        // Wipes what an earlier user left in a reused slot.
        m_aParticles[i] = particle{};
        m_aParticles[i].m_vPos = position;
    }
    // Sends just the new slots to the GPU. A caller that changes them afterwards has to upload
    // them again.
    m_seams.gpu().bufferSubData(m_iParticleVBO, static_cast<size_t>(first) * sizeof(particle),
                                static_cast<size_t>(count) * sizeof(particle), m_aParticles.at(first));
    return first;
}

void worldState::freeParticleInstances(int first, int count)
{
    // Slots are marked free and the array keeps its length, so the indices held by other users
    // stay valid.
    for (int i = std::max(first, 0); i < first + count && i < m_aParticles.size(); ++i) m_aParticles[i].m_bFree = true;
}

void uiMapView::update()
{
    sampleModifiers();
    step("modifiers");
    sampleKeys();
    step("camera keys");
    // The listener and the height-dependent ambience follow last frame's camera.
    updateAmbienceAndMusic();
    step("ambience and music");
    runAutosaveStep(*this);
    step("autosave");
    if (!m_bOneTimeSetupDone) {
        // Set before the work, so the set-up is not tried again even if the particle slots were
        // refused.
        m_bOneTimeSetupDone = true;
        m_iSunInstance = addParticleInstances(vec3(0.5f, 0.866f * 0.7f, 0.7071f) * 200.0f, 1);
        if (m_iSunInstance >= 0) {
            particle& sun = m_aParticles[m_iSunInstance];
            sun.m_flSize = 300.0f;
            sun.m_flAlpha = 1.0f;
            // addParticleInstances has already uploaded the slot with its default size and alpha,
            // so the sun's own values need a second upload.
            m_seams.gpu().bufferSubData(m_iParticleVBO, static_cast<size_t>(m_iSunInstance) * sizeof(particle),
                                        sizeof(particle), &sun);
        }
        m_iSnowflakeInstances = addParticleInstances(vec3(), 180);
        step("one-time set-up");
    }
    tickOpening();
    turnGhostByKeys();
    step("ghost turning");
    tickEntityPass();
    // Comes after the entity pass, so it tests the positions of this tick, but before
    // updateCamera, so a camera move made there shows in the flags one update later.
    updateViewFlags();
    step("view flags");
    tickClosing();
    updateMessengerButtons();
    step("messenger buttons");
    // The highlight lasts one update: whatever wants an entity highlighted has to set it again.
    m_pHighlightEnt = nullptr;
    updateCamera();
    step("camera");
    uiBox::update();
    step("panels");
}

void uiMapView::sampleModifiers()
{
    m_bShiftDown = m_pInput->isKeyHeld(VK_SHIFT);
    m_bAltDown = m_pInput->isKeyHeld(VK_MENU);
    m_bCtrlDown = m_pInput->isKeyHeld(VK_CONTROL);
}

void uiMapView::sampleKeys()
{
    const tickInput& in = *m_pInput;
    const vec2 pointerMoved = in.pointer() - m_vPrevPointer;
    // Stored before the early return below. If it were not, the first update after a panel closes
    // would see the whole movement made meanwhile as one jump.
    m_vPrevPointer = in.pointer();
    if (!m_bLevelStarted || cameraKeysBlocked()) {
        // Clears keys that were down when the panel opened, so the camera does not go on moving
        // behind it.
        m_bKeyForward = m_bKeyLeft = m_bKeyBack = m_bKeyRight = false;
        m_bKeyTurnLeft = m_bKeyTurnRight = m_bKeyZoomIn = m_bKeyZoomOut = false;
        m_bKeyRotateCW = m_bKeyRotateCCW = false;
        m_bEdgeLeft = m_bEdgeTop = m_bEdgeBottom = m_bEdgeRight = false;
        releaseRotateCursor(*this);
        return;
    }
    if (gSettings.bEdgeScrolling) {
        // The border is 3 pixels wide at scale 1 and 6 at scale 2.
        const float margin = std::round(in.uiScale() * 3.0f);
        const vec2 p = in.pointer();
        const vec2 screen = in.screenSize();
        m_bEdgeLeft = p.x <= margin;
        m_bEdgeTop = p.y <= margin;
        m_bEdgeBottom = p.y >= screen.y - margin;
        m_bEdgeRight = p.x >= screen.x - margin;
    }
    // Typing into an edit box moves no camera.
    const uiBox* focused = gpMorvena ? gpMorvena->m_pFocused : nullptr;
    if (!focused || !const_cast<uiBox*>(focused)->isEditBox()) sampleCameraKeys();
    steerCameraGoals(pointerMoved);
}

void uiMapView::sampleCameraKeys()
{
    const tickInput& in = *m_pInput;
    const auto held = [&](const char* action) { return isHotkeyHeld(in, action); };
    m_bKeyForward = held("Move forward");
    m_bKeyLeft = held("Move left");
    m_bKeyBack = held("Move backwards");
    m_bKeyRight = held("Move right");
    m_bKeyTurnLeft = held("Turn view left");
    m_bKeyTurnRight = held("Turn view right");
    m_bKeyZoomIn = held("Zoom in");
    m_bKeyZoomOut = held("Zoom out");
    m_bKeyRotateCW = held("Rotate building CW");
    m_bKeyRotateCCW = held("Rotate building CCW");
}

bool uiMapView::cameraKeysBlocked() const
{
    // A panel that has not been made counts as hidden.
    const auto visible = [](uiBox* box) { return box && box->m_bVisible; };
    return visible(m_pMainMenu) || visible(m_pWorldMap) || visible(aControlPanels[0]) || visible(aControlPanels[1]);
}

// Tests every entity against three sets of planes in turn: the main view, the wide one for shadows
// and the reflection one. isInFrustum takes no planes, so the second and third sets are copied
// into m_aViewFrustum for their pass.
void uiMapView::updateViewFlags()
{
    for (ent::base* e : m_aEnts) {
        const bool wasVisible = e->m_bVisible;
        e->m_bVisible = e->isInFrustum();
        const vec4 clip = m_matViewProj.transform(e->m_vPos);
        // The depth in clip space, not the straight-line distance to the camera.
        e->m_flCameraDistance = clip.z;
        // Called on the change from hidden to visible, not for as long as the entity stays in
        // view.
        if (e->m_bVisible && !wasVisible) e->onCameIntoView();
    }
    vec4 mainPlanes[6];
    std::copy(std::begin(m_aViewFrustum), std::end(m_aViewFrustum), mainPlanes);
    std::copy(std::begin(m_aWideFrustumPlanes), std::end(m_aWideFrustumPlanes), m_aViewFrustum);
    for (ent::base* e : m_aEnts) e->m_bInShadow = e->isInFrustum();
    std::copy(std::begin(m_aReflectionFrustumPlanes), std::end(m_aReflectionFrustumPlanes), m_aViewFrustum);
    for (ent::base* e : m_aEnts) e->m_bInLowShadow = e->isInFrustum();
    // Puts the main planes back; without this, later tests would use the reflection planes.
    std::copy(std::begin(mainPlanes), std::end(mainPlanes), m_aViewFrustum);
}

// Drops the view's pointers to an entity that is going away. It must be called while the entity is
// still alive, since isBuilding is asked of it.
void uiMapView::forgetViewedEntity(ent::base* e)
{
    if (m_pSelected == e) {
        // Cleared before the call below, so code reacting to the change no longer finds the old
        // entity selected.
        m_pSelected = nullptr;
        onSelectionChanged();
    }
    if (m_pPrevSelected == e) m_pPrevSelected = nullptr;
    if (m_pHighlightEnt == e) m_pHighlightEnt = nullptr;
    // The pick that waited for this source ends without touching it.
    if (m_pDestinationSource == e) {
        m_pDestinationSource = nullptr;
        m_sPrompt = wstr();
    }
    // The drag pointers below concern buildings, so for other entities the work ends here.
    if (!e->isBuilding()) return;
    // A drag from or onto a building that goes ends with it.
    if (m_pDragSource == e) {
        m_pDragSource = nullptr;
        // Without a source the remaining targets mean nothing, so the whole list goes and the loop
        // below finds it empty.
        m_aDropTargets.clear();
    }
    if (m_pDropTarget == e) m_pDropTarget = nullptr;
    // Runs backwards, so an erase moves only entries that were already checked and none is
    // skipped.
    for (int t = m_aDropTargets.size() - 1; t >= 0; --t)
        if (static_cast<ent::base*>(m_aDropTargets[t]) == e) m_aDropTargets.erase(t, 1);
}
