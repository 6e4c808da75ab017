#include "world/world_seams.h"

#include <algorithm>

#include "app/game_front_end.h"
#include "audio/game_audio.h"
#include "buildings/farming/farming_kinds.h"
#include "render/game_gpu.h"
#include "render/gl_draw_seam.h"
#include "render/gl_gpu_seam.h"
#include "world/world_state.h"

worldSeams::worldSeams()
{
    ownFrontEnd(std::make_unique<silentFrontEnd>());
    ownAudio(std::make_unique<silentAudio>());
    ownDraw(std::make_unique<silentDraw>());
    ownKinds(std::make_unique<silentKinds>());
    ownGpu(std::make_unique<silentGpu>());
}

worldSeams::~worldSeams() = default;

// A seam owned anew is listed afresh, in the seams' order of installation.
void worldSeams::forgetSilent(const char* seam)
{
    const std::string prefix = std::string(seam) + "::";
    std::erase_if(m_aSilentMethods, [&](const std::string& name) { return name.starts_with(prefix); });
}

// Each of the front end, the sound, the drawing and the kinds takes its
// place here as it is built; the drawing answers with the world's renderer.
// Uploads write into whatever GL context is current, so a world without one
// (the headless test world) hands nothing up.
void installSimulationSeams(worldSeams& seams)
{
    seams.ownKinds(std::make_unique<farmingKinds>());
    seams.ownGpu(std::make_unique<glGpuSeam>());
}

void installGameSeams(worldSeams& seams, uiMapView& world)
{
    seams.ownFrontEnd(std::make_unique<gameFrontEnd>(world));
    seams.ownAudio(std::make_unique<gameAudio>(world));
    seams.ownDraw(std::make_unique<glDrawSeam>(world));
    seams.ownKinds(std::make_unique<farmingKinds>());
    seams.ownGpu(std::make_unique<gameGpu>(world));
}

namespace seams {
namespace {
worldSeams& current() { return gpWorld ? gpWorld->m_seams : withoutWorld(); }
} // namespace

// What simulation code reaches while no world runs (a lone entity in a test,
// a destructor after the world went).
worldSeams& withoutWorld()
{
    static worldSeams none;
    return none;
}

frontEndSeam& frontEnd() { return current().frontEnd(); }
audioSeam& audio() { return current().audio(); }
drawSeam& draw() { return current().draw(); }
kindSeam& kinds() { return current().kinds(); }
gpuSeam& gpu() { return current().gpu(); }
frontEndSeam& ownedFrontEnd() { return current().ownedFrontEnd(); }
gpuSeam& ownedGpu() { return current().ownedGpu(); }
} // namespace seams
