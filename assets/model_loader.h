#pragma once
// Loading the model and point files of the manifest into the world's model
// data, on a thread of its own while the loading screen shows.

#include "assets/world_assets.h"
#include "core/chunk_array.h"
#include "core/str.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// One manifest list: file names with the cluster radius of each.
class modelPathList {
public:
    void add(const str& name, const float& radius);

    chunk_array<str> m_aNames;
    chunk_array<float> m_aRadii;
};

// Why loading stopped: the file and the reason.
struct modelLoadFailure {
    std::string m_sFile;
    std::string m_sReason;
};

struct modelLoadContext {
    worldAssets* m_pWorld = nullptr;
    const int* m_piTotal = nullptr; // model files of all lists, for the progress step
    bool m_bSkinned = false;        // the list's bones are joints, not height anchors
    modelLoadFailure* m_pFailure = nullptr;
};

// The object program's tables: height offsets of a static model's anchors and
// joints of a skinned model.
constexpr int kMaxModelAnchors = 64;
constexpr int kMaxModelJoints = 32;

// Loads every name of the list in order: ".floor" and ".snowblock" names as
// point lists, every other as a model file whose vertices and indices go to
// the given arrays. Stops at the first file that is missing or bad, records
// it in the context's failure and returns false.
bool loadModelFile(modelLoadContext& context, const modelPathList& list, chunk_array<modelVertex>& vertices,
                   chunk_array<int>& indices);

// Appends a point list read from "models/" + name.
bool loadPointList(worldAssets& world, const str& name, bool snowBlock, std::string& error);

// The four lists of a manifest in loading order, and its snow-map models.
struct modelManifest {
    modelPathList m_aLists[4];
    chunk_array<str> m_aSnowMapModels;
};

// The game's own manifest (assets/model_manifest.h).
modelManifest builtInManifest();

// Loads a manifest into the world: models, point lists, vertex and index
// arrays, snow-map names; progress rises to 0.5.
bool loadModelLists(worldAssets& world, const modelManifest& manifest, modelLoadFailure& failure);
bool loadAllModels(worldAssets& world, modelLoadFailure& failure);

// The thread that loads the models at start-up. The main thread polls
// modelsLoaded() once a frame; once it is true the loader has finished (or
// stopped, see failed()) and the world's model data may be read.
class modelLoaderThread {
public:
    using loadFunction = std::function<bool(worldAssets&, modelLoadFailure&)>;

    modelLoaderThread() = default;
    ~modelLoaderThread();
    modelLoaderThread(const modelLoaderThread&) = delete;
    modelLoaderThread& operator=(const modelLoaderThread&) = delete;

    void start(worldAssets& world, loadFunction load = loadAllModels);
    bool modelsLoaded() const { return m_bModelsLoaded.load(std::memory_order_acquire); }
    // Valid once modelsLoaded() is true.
    bool failed() const { return m_bFailed; }
    const modelLoadFailure& failure() const { return m_failure; }
    // The "ERROR: " line to log for a failure.
    std::string failureMessage() const;
    // Asks the loader to stop at its next file (the game is ending); the
    // load then counts as failed. join() still waits for it.
    void stop();
    void join();

private:
    std::thread m_thread;
    std::atomic<bool> m_bModelsLoaded{false};
    bool m_bFailed = false;
    modelLoadFailure m_failure;
};

// The main thread's answer to a load that stopped: the "ERROR: " line, a
// message box naming the file, the loader joined. Returns the exit code the
// program ends with (never 0).
int reportModelLoadFailure(modelLoaderThread& loader);
