/*
 * Turns a manifest's model and point files into the world's model data on a background thread. For
 * each list, loadModelFile reads and decodes one file at a time, and addModel checks it, stages
 * its vertices and indices in a listGeometry and builds a model record in the world. The staged
 * arrays reach the world's arrays when the list ends. The first failure ends the whole load and
 * travels back through modelLoadFailure. modelLoaderThread runs this beside the main thread, which
 * must see modelsLoaded() return true or call join() before it reads the result.
 */
#include "assets/model_loader.h"

#include "assets/asset_file_io.h"
#include "assets/model_file.h"
#include "assets/model_manifest.h"
#include "assets/model_rules.h"
#include "assets/point_file.h"
#include "core/log.h"
#include "platform/message_box.h"

#include <algorithm>
#include <exception>
#include <vector>

// The two arrays are parallel: loadModelFile takes the radius of name i from m_aRadii[i], so both
// must grow together. A radius above 0 makes addModel group the vertices into clusters.
void modelPathList::add(const str& name, const float& radius)
{
    m_aNames.push(name);
    m_aRadii.push(radius);
}

namespace {

// Set when the game ends during loading; the loader checks it before each
// file. One loader runs at a time, at start-up.
std::atomic<bool> gbStopModelLoading{false};

vec3 toVec3(const fileVec3& v) { return {v.x, v.y, v.z}; }
fileVec3 toFileVec3(const vec3& v) { return {v.x, v.y, v.z}; }

// The order is kept, so callers can rely on positions in the result, such as three points in a row
// for a triangle.
chunk_array<vec3> toPoints(const std::vector<fileVec3>& points)
{
    chunk_array<vec3> out;
    out.resize(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) out[static_cast<int>(i)] = toVec3(points[i]);
    return out;
}

// Flattens the triangles to three points each, in corner order: triangle t takes points 3t to 3t +
// 2, so 2 triangles give 6 points.
chunk_array<vec3> trianglePoints(const std::vector<modelFileTriangle>& triangles)
{
    std::vector<fileVec3> points;
    points.reserve(triangles.size() * 3);
    for (const auto& t : triangles) points.insert(points.end(), std::begin(t.aCorners), std::end(t.aCorners));
    return toPoints(points);
}

// The staging arrays of one manifest list; copied into the world's arrays
// once the list is done, so that no file pays for regrowing them.
struct listGeometry {
    std::vector<modelVertex> m_aVertices;
    // Each index counts from the first vertex of its own model, not from the start of the shared
    // array. With a base of 100, index 3 means staged vertex 103.
    std::vector<int> m_aIndices;
};

// Refuses what would make the game read outside its tables: indices past the
// model's vertices, more anchors than height offsets, anchor links to no
// anchor, bones past the joint or anchor table.
bool checkForGame(const modelFile& mf, bool skinned, bool clustered, std::string& error)
{
    // Signed 64-bit, so that comparing it with the signed indices involves no conversion to
    // unsigned.
    const auto n = static_cast<std::int64_t>(mf.aVertices.size());
    for (std::size_t i = 0; i < mf.aIndices.size(); ++i)
        if (mf.aIndices[i] < 0 || mf.aIndices[i] >= n) {
            error = "index " + std::to_string(mf.aIndices[i]) + " is not one of the " + std::to_string(n) + " vertices";
            return false;
        }
    if (mf.aAnchors.size() > static_cast<std::size_t>(kMaxModelAnchors)) {
        error = std::to_string(mf.aAnchors.size()) + " anchors, at most " + std::to_string(kMaxModelAnchors);
        return false;
    }
    // With 3 anchors, links from -1 to 2 pass and 3 is refused. -1 is accepted as the value of an
    // anchor without a link.
    for (const auto& a : mf.aAnchors)
        if (a.iLink < -1 || a.iLink >= static_cast<std::int32_t>(mf.aAnchors.size())) {
            error = "anchor link " + std::to_string(a.iLink) + " names no anchor";
            return false;
        }
    // Clusters replace the file's bones, so only unclustered bones are checked.
    if (clustered) return true;
    // The list decides which table a bone number points into: joints for a skinned list, anchors
    // for the others. The same file can therefore pass in one list and fail in another.
    const int boneLimit = skinned ? kMaxModelJoints : kMaxModelAnchors;
    for (const auto& v : mf.aVertices)
        if (storedBone(v.iBone) >= boneLimit) {
            error =
                "bone " + std::to_string(storedBone(v.iBone)) + " is past the table of " + std::to_string(boneLimit);
            return false;
        }
    return true;
}

// Picks one source of anchors, in this order: the file's own, one per cluster centre, or a single
// default one. Each branch pushes an anchor together with its link, so the two arrays stay the
// same length.
void setAnchors(model& m, const modelFile& mf, const std::vector<fileVec3>& centres, bool clustered)
{
    const bool fileAnchors = mf.iVersion >= 2 && !mf.aAnchors.empty();
    if (fileAnchors) {
        for (const auto& a : mf.aAnchors) {
            m.m_aAnchors.push(toVec3(a.vPosition));
            m.m_aAnchorLinks.push(a.iLink);
        }
        return;
    }
    if (clustered)
        for (const auto& c : centres) {
            m.m_aAnchors.push(toVec3(c));
            m.m_aAnchorLinks.push(-1);
        }
    else {
        m.m_aAnchors.push(vec3());
        m.m_aAnchorLinks.push(-1);
    }
}

void setStages(model& m, const modelFile& mf, const modelFileLayout& layout)
{
    const std::string name = m.m_sName.c_str();
    for (const auto& s : mf.aStages) {
        buildStage stage;
        stage.m_iFaceCount = s.iFaceCount;
        stage.m_iFirstFace = s.iFirstFace;
        stage.m_vWorkPos = toVec3(s.vWorkPos);
        // Files whose layout has no material strings get wood for every stage. The resource must
        // be set before the amount, which is looked up from it and the model's name.
        stage.m_iResource = layout.bMaterials ? stageResourceForMaterial(s.sMaterial) : kStageResourceWood;
        stage.m_flAmount = stageAmount(name, stage.m_iResource);
        stage.m_bBarrier = layout.bBarriers && s.iBarrier != 0;
        m.m_aBuildStages.push(stage);
    }
}

void setMarks(model& m, const modelFile& mf)
{
    for (const auto& p : mf.aPoints) m.m_aPoints.push(modelPoint{toVec3(p.vPosition), p.iKind});
    // Wall i takes points 2i and 2i + 1 of m_aWalls but only entry i of m_aWallGroups. Fence
    // segments are paired the same way, without a group.
    for (const auto& w : mf.aWalls) {
        m.m_aWalls.push(toVec3(w.vA));
        m.m_aWalls.push(toVec3(w.vB));
        m.m_aWallGroups.push(w.iGroup);
    }
    for (const auto& s : mf.aFenceSegments) {
        m.m_aFenceSegments.push(toVec3(s.vA));
        m.m_aFenceSegments.push(toVec3(s.vB));
    }
    for (const auto& d : mf.aDoors) {
        modelDoor door;
        door.m_vPosition = toVec3(d.vPosition);
        door.m_bFlip = d.iFlip != 0;
        door.m_bDouble = d.iDouble != 0;
        door.m_flHeading = d.flHeading;
        door.m_iReserved = d.iReserved;
        m.m_aDoors.push(door);
    }
    m.m_aMaskTriangles = trianglePoints(mf.aMaskTriangles);
    // Versions 7 and 8 hold one outline, stored here as a list of one, so that readers of
    // m_aGroundOutlines need not know the version. It is pushed even when it has no points.
    if (mf.iVersion == 7 || mf.iVersion == 8) m.m_aGroundOutlines.push(toPoints(mf.aSingleOutline));
    for (const auto& line : mf.aGroundOutlines) m.m_aGroundOutlines.push(toPoints(line));
    for (const auto& line : mf.aPathOutlines) m.m_aPathOutlines.push(toPoints(line));
}

// Bounding rectangle of the model on the x-z plane, with height ignored. It reads m_aVertices, so
// addModel fills those first; a model without vertices keeps the footprint it was constructed
// with.
void setFootprint(model& m)
{
    if (m.m_aVertices.isEmpty()) return;
    float minX = m.m_aVertices[0].position.x, maxX = minX;
    float minZ = m.m_aVertices[0].position.z, maxZ = minZ;
    for (const auto& v : m.m_aVertices) {
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minZ = std::min(minZ, v.position.z), maxZ = std::max(maxZ, v.position.z);
    }
    // The corners go round the rectangle, so neighbouring entries share an edge, and the last
    // joins the first.
    m.m_avFootprint[0] = {minX, minZ};
    m.m_avFootprint[1] = {minX, maxZ};
    m.m_avFootprint[2] = {maxX, maxZ};
    m.m_avFootprint[3] = {maxX, minZ};
}

// Normalized cross product of the edges a-b and a-c, so the corner order decides the side. For a
// (0,0,0), b (0,0,1), c (1,0,0) it gives (0,1,0); swapping b and c gives (0,-1,0).
vec3 faceNormal(const vec3& a, const vec3& b, const vec3& c)
{
    const vec3 e1 = b - a, e2 = c - a;
    vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    n.normalize();
    return n;
}

// Corners refer to entries of the model's own m_aVertices, which must be filled before this runs.
// The indices are used unchecked here because checkForGame has already compared them with the
// vertex count.
void setTriangles(model& m, const modelFile& mf)
{
    const int count = static_cast<int>(mf.aIndices.size() / 3);
    m.m_aTriangles.resize(count);
    for (int t = 0; t < count; ++t) {
        modelTriangle& tri = m.m_aTriangles[t];
        tri.a = m.m_aVertices.at(mf.aIndices[3 * t]);
        tri.b = m.m_aVertices.at(mf.aIndices[3 * t + 1]);
        tri.c = m.m_aVertices.at(mf.aIndices[3 * t + 2]);
        tri.normal = faceNormal(tri.a->position, tri.b->position, tri.c->position);
        tri.m_iStage = 0;
    }
    // Stages claim triangles in sequence by face count alone; m_iFirstFace is not consulted. With
    // 6 triangles and stages of 2 and 3 faces, triangles 0 and 1 get stage 0, 2 to 4 get stage 1,
    // and triangle 5 keeps the 0 set above. The check against count stops face counts that add up
    // to more than the model has.
    int next = 0;
    for (int s = 0; s < m.m_aBuildStages.size() && next < count; ++s)
        for (int k = 0; k < m.m_aBuildStages[s].m_iFaceCount && next < count; ++k) m.m_aTriangles[next++].m_iStage = s;
}

// Works on the staged vertices, where this model starts at base. A vertex shared by several
// triangles ends up with the frame of the last one, since each triangle overwrites the values
// instead of adding to them.
void setTangents(std::vector<modelVertex>& vertices, std::size_t base, const std::vector<std::int32_t>& indices)
{
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        modelVertex* corner[3];
        fileVec3 positions[3], uvs[3];
        for (int k = 0; k < 3; ++k) {
            corner[k] = &vertices[base + static_cast<std::size_t>(indices[t + k])];
            positions[k] = toFileVec3(corner[k]->position);
            uvs[k] = {corner[k]->tc.x, corner[k]->tc.y, 0.0f};
        }
        const tangentFrame frame = triangleTangents(positions, uvs);
        for (modelVertex* v : corner) {
            v->tangent = toVec3(frame.vTangent);
            v->bitangent = toVec3(frame.vBitangent);
        }
    }
}

// Snow triangles inside a model file become a point list under the model's name, marked like the
// lists that come from ".snowblock" files.
void addSnowBlock(worldAssets& world, const str& name, const modelFile& mf)
{
    if (mf.aSnowTriangles.empty()) return;
    auto* list = new pointList;
    world.m_aPointLists.push(list);
    list->m_sName = name;
    list->m_aPoints = trianglePoints(mf.aSnowTriangles);
    list->m_bSnowBlock = true;
}

// Every check that can refuse the file comes before the model is added to the world, so a refused
// file leaves no model behind. After that the order matters: stages before triangles, and the
// model's vertex copy before footprint and triangles.
bool addModel(modelLoadContext& context, const str& name, float radius, const modelFile& mf, listGeometry& geometry,
              std::string& error)
{
    if (!checkForGame(mf, context.m_bSkinned, radius > 0, error)) return false;
    const modelFileLayout layout = modelFileLayoutFor(mf.iVersion, name.c_str());
    const std::size_t baseVertex = geometry.m_aVertices.size();
    const std::size_t firstIndex = geometry.m_aIndices.size();

    for (const auto& v : mf.aVertices) {
        modelVertex out;
        out.position = toVec3(v.vPosition);
        out.normal = toVec3(v.vNormal);
        out.tc = {v.flU, v.flV};
        // Provisional for clustered models, whose bones are overwritten below with cluster
        // numbers.
        out.bone = static_cast<std::uint8_t>(layout.bBones ? storedBone(v.iBone) : 0);
        geometry.m_aVertices.push_back(out);
    }
    const bool clustered = radius > 0;
    std::vector<fileVec3> centres;
    if (clustered) {
        std::vector<fileVec3> positions;
        positions.reserve(mf.aVertices.size());
        for (const auto& v : mf.aVertices) positions.push_back(v.vPosition);
        const std::vector<int> clusters = clusterVertices(positions, radius, centres);
        const bool fileAnchors = mf.iVersion >= 2 && !mf.aAnchors.empty();
        // The limit concerns centres that are about to become anchors. When the file brings its
        // own anchors, setAnchors ignores the centres, and checkForGame has already limited the
        // file's count.
        if (!fileAnchors && centres.size() > static_cast<std::size_t>(kMaxModelAnchors)) {
            error = std::to_string(centres.size()) + " anchor clusters, at most " + std::to_string(kMaxModelAnchors);
            // Drops this model's staged vertices again; its indices have not been added yet.
            geometry.m_aVertices.resize(baseVertex);
            return false;
        }
        for (std::size_t i = 0; i < clusters.size(); ++i)
            geometry.m_aVertices[baseVertex + i].bone = static_cast<std::uint8_t>(clusters[i]);
    }
    geometry.m_aIndices.insert(geometry.m_aIndices.end(), mf.aIndices.begin(), mf.aIndices.end());

    const int first = static_cast<int>(firstIndex), base = static_cast<int>(baseVertex);
    const int indexCount = static_cast<int>(mf.aIndices.size());
    // Records where the model lies in the list's shared arrays: first index, base vertex and index
    // count. The base is needed because the indices are stored unshifted.
    auto* m = new model(first, base, indexCount, str(relativeTextureName(mf.sTexture).c_str()), name);
    context.m_pWorld->m_aModels.push(m);

    setAnchors(*m, mf, centres, clustered);
    setStages(*m, mf, layout);
    setMarks(*m, mf);
    addSnowBlock(*context.m_pWorld, name, mf);
    // Copies only this model's part of the staging array, after clustering, so the copy carries
    // the final bones.
    m->m_aVertices = chunk_array<modelVertex>(std::vector<modelVertex>(
        geometry.m_aVertices.begin() + static_cast<std::ptrdiff_t>(baseVertex), geometry.m_aVertices.end()));
    setFootprint(*m);
    setTriangles(*m, mf);
    setTangents(geometry.m_aVertices, baseVertex, mf.aIndices);

    std::atomic<float>& progress = context.m_pWorld->m_flLoadingProgress;
    // Each model adds an equal part of the bar's share; with 200 models, one adds 1/200 of it. The
    // load and the store are separate steps, which adds up correctly only while a single thread
    // writes the progress. The total is at least 1 here, as loadModelLists counted this model.
    progress.store(progress.load() + kLoadingBarShare * (1.0f / static_cast<float>(*context.m_piTotal)));
    return true;
}

// Returns false so that callers can record the failure and clear their result in one statement. A
// context without a failure record is allowed.
bool fail(modelLoadContext& context, const str& name, const std::string& reason)
{
    if (context.m_pFailure) {
        context.m_pFailure->m_sFile = name.c_str();
        context.m_pFailure->m_sReason = reason;
    }
    return false;
}

} // namespace

// The list joins the world before its file is read, so a failed read leaves an empty list with
// this name there. The caller ends the load in that case.
bool loadPointList(worldAssets& world, const str& name, bool snowBlock, std::string& error)
{
    auto* list = new pointList;
    world.m_aPointLists.push(list);
    list->m_sName = name;
    list->m_bSnowBlock = snowBlock;
    std::vector<std::uint8_t> bytes;
    std::vector<fileVec3> points;
    if (!readModelsFolderFile(name, bytes, error) || !decodePointFile(bytes, points, error)) return false;
    list->m_aPoints = toPoints(points);
    return true;
}

// Point lists use neither the radius nor the progress step. A failure only clears ok, and the loop
// condition then ends the loop, also after the continue.
bool loadModelFile(modelLoadContext& context, const modelPathList& list, chunk_array<modelVertex>& vertices,
                   chunk_array<int>& indices)
{
    listGeometry geometry;
    bool ok = true;
    for (int i = 0; i < list.m_aNames.size() && ok; ++i) {
        const str& name = list.m_aNames[i];
        if (gbStopModelLoading.load(std::memory_order_relaxed)) {
            ok = fail(context, name, "loading stopped");
            break;
        }
        std::string error;
        if (name.endsWith(".floor") || name.endsWith(".snowblock")) {
            if (!loadPointList(*context.m_pWorld, name, name.endsWith(".snowblock"), error))
                ok = fail(context, name, error);
            continue;
        }
        std::vector<std::uint8_t> bytes;
        modelFile mf;
        if (!readModelsFolderFile(name, bytes, error) || !decodeModelFile(bytes, name.c_str(), mf, error) ||
            !addModel(context, name, list.m_aRadii[i], mf, geometry, error))
            ok = fail(context, name, error);
    }
    // Runs after a failure too, so the arrays then hold the models staged before it. Earlier
    // contents of both arrays are replaced.
    vertices = chunk_array<modelVertex>(geometry.m_aVertices);
    indices = chunk_array<int>(geometry.m_aIndices);
    return ok;
}

// Lists are stored by position, so the order of kManifestLists must match the targets in
// loadModelLists, which decide the destination arrays and whether bones are joints.
modelManifest builtInManifest()
{
    modelManifest manifest;
    int index = 0;
    for (manifestList list : kManifestLists) {
        for (const char* name : manifestNames(list))
            manifest.m_aLists[index].add(str(name), manifestClusterRadius(name));
        ++index;
    }
    for (const char* name : manifestSnowMapModels()) manifest.m_aSnowMapModels.push(str(name));
    return manifest;
}

bool loadModelLists(worldAssets& world, const modelManifest& manifest, modelLoadFailure& failure)
{
    // Counted over all lists before any loading, because every model's progress step divides by
    // it. Point files are left out, as they do not move the bar: "a.tst", "b.floor" and "c.build"
    // count as 2.
    int total = 0;
    for (const auto& list : manifest.m_aLists)
        for (const str& name : list.m_aNames) total += !(name.endsWith(".floor") || name.endsWith(".snowblock"));
    world.m_aSnowMapModels.append(manifest.m_aSnowMapModels);

    // Holds references, so loadModelFile writes straight into the world's arrays.
    struct target {
        const char* label;
        chunk_array<modelVertex>& vertices;
        chunk_array<int>& indices;
        bool skinned;
    };
    const target targets[4] = {
        {"aModelPaths", world.m_aModelVertices, world.m_aModelIndices, false},
        {"aTreeModelPaths", world.m_aTreeVertices, world.m_aTreeIndices, false},
        {"aAnimatedModelPaths", world.m_aAnimatedVertices, world.m_aAnimatedIndices, true},
        {"aBuildModelPaths", world.m_aBuildVertices, world.m_aBuildIndices, false},
    };
    for (int i = 0; i < 4; ++i) {
        modelLoadContext context{&world, &total, targets[i].skinned, &failure};
        // Returning here leaves the lists that were already loaded in the world; nothing is rolled
        // back.
        if (!loadModelFile(context, manifest.m_aLists[i], targets[i].vertices, targets[i].indices)) return false;
        logLine("%s v: %i i:%i", targets[i].label, targets[i].vertices.size(), targets[i].indices.size());
    }
    return true;
}

bool loadAllModels(worldAssets& world, modelLoadFailure& failure)
{
    return loadModelLists(world, builtInManifest(), failure);
}

// Destroying a std::thread that is still joinable ends the program, so this waits. Without an
// earlier stop() the wait lasts for the rest of the load.
modelLoaderThread::~modelLoaderThread() { join(); }

// The thread keeps references to this object and to world, so both must outlive it. Any earlier
// thread must have been joined first, because assigning to a joinable std::thread ends the
// program.
void modelLoaderThread::start(worldAssets& world, loadFunction load)
{
    // Cleared before the thread exists, so a stop() made after start() is not lost, while one made
    // before it has no effect.
    gbStopModelLoading.store(false, std::memory_order_relaxed);
    m_bModelsLoaded.store(false, std::memory_order_relaxed);
    m_thread = std::thread([this, &world, load = std::move(load)] {
        modelLoadFailure failure;
        bool ok = false;
        // An exception that left the thread function would end the program, so it is turned into
        // an ordinary failure with a reason.
        try {
            ok = load(world, failure);
        } catch (const std::exception& e) {
            failure.m_sReason = e.what();
        } catch (...) {
            failure.m_sReason = "unexpected error";
        }
        if (!ok) {
            m_failure = failure;
            m_bFailed = true;
        }
        // Must come last. m_failure and m_bFailed are plain fields, and this release store, paired
        // with the acquire load in modelsLoaded(), is what makes them and the world's data visible
        // to the main thread.
        m_bModelsLoaded.store(true, std::memory_order_release);
    });
}

std::string modelLoaderThread::failureMessage() const
{
    return "ERROR: loading models stopped at " + m_failure.m_sFile + ": " + m_failure.m_sReason;
}

// The flag is shared by all loaders and carries no data with it, so relaxed order is enough. A
// file already being loaded is finished first.
void modelLoaderThread::stop() { gbStopModelLoading.store(true, std::memory_order_relaxed); }

void modelLoaderThread::join()
{
    if (m_thread.joinable()) m_thread.join();
}

// Joins first, so that the loader can no longer be writing the failure while it is read below.
int reportModelLoadFailure(modelLoaderThread& loader)
{
    loader.join();
    logLine("%s", loader.failureMessage().c_str());
    showErrorMessage("Vadrel", "The game could not load its models.\n" + loader.failure().m_sFile + ": " +
                                   loader.failure().m_sReason);
    return 1;
}
