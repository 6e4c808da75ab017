#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "world/audio_seam.h"
#include "world/draw_seam.h"
#include "world/front_end_seam.h"
#include "world/gpu_seam.h"
#include "world/kind_seam.h"

// The five ways out of the simulation: the front end with the view, the
// sound, the drawing, the kinds that answer for themselves and the GPU
// uploads with the view's ground. The world owns one of each; the game's own
// answers are installed when the world is made (installGameSeams) and a test
// swaps one for a scope with scopedSeam.
class worldSeams {
public:
    worldSeams();
    ~worldSeams();
    worldSeams(const worldSeams&) = delete;
    worldSeams& operator=(const worldSeams&) = delete;

    frontEndSeam& frontEnd() const { return *m_pFrontEnd; }
    audioSeam& audio() const { return *m_pAudio; }
    drawSeam& draw() const { return *m_pDraw; }
    kindSeam& kinds() const { return *m_pKinds; }
    gpuSeam& gpu() const { return *m_pGpu; }
    // The world's own front end and GPU seam, whatever a test put in their
    // place: a recorder passes on here what only the view can do.
    frontEndSeam& ownedFrontEnd() const { return *m_pOwnFrontEnd; }
    gpuSeam& ownedGpu() const { return *m_pOwnGpu; }

    // Makes an implementation the world's own. Methods it inherits from the
    // silent default unchanged are listed as still silent.
    template <class Impl>
    void ownFrontEnd(std::unique_ptr<Impl> impl);
    template <class Impl>
    void ownAudio(std::unique_ptr<Impl> impl);
    template <class Impl>
    void ownDraw(std::unique_ptr<Impl> impl);
    template <class Impl>
    void ownKinds(std::unique_ptr<Impl> impl);
    template <class Impl>
    void ownGpu(std::unique_ptr<Impl> impl);

    // "frontEnd::postMessage" and the like: what the world's own seams still
    // answer with their silent default, in declaration order.
    const std::vector<std::string>& silentMethods() const { return m_aSilentMethods; }

    // Puts another in place and answers the one it replaced; never null.
    frontEndSeam* replace(frontEndSeam* seam) { return swapIn(m_pFrontEnd, seam); }
    audioSeam* replace(audioSeam* seam) { return swapIn(m_pAudio, seam); }
    drawSeam* replace(drawSeam* seam) { return swapIn(m_pDraw, seam); }
    kindSeam* replace(kindSeam* seam) { return swapIn(m_pKinds, seam); }
    gpuSeam* replace(gpuSeam* seam) { return swapIn(m_pGpu, seam); }

private:
    template <class Seam>
    static Seam* swapIn(Seam*& slot, Seam* seam)
    {
        Seam* previous = slot;
        slot = seam;
        return previous;
    }
    template <class Member, class SilentMember>
    void noteSilent(const char* seam, const char* method)
    {
        if constexpr (std::is_same_v<Member, SilentMember>)
            m_aSilentMethods.push_back(std::string(seam) + "::" + method);
    }
    void forgetSilent(const char* seam);

    std::unique_ptr<frontEndSeam> m_pOwnFrontEnd;
    std::unique_ptr<audioSeam> m_pOwnAudio;
    std::unique_ptr<drawSeam> m_pOwnDraw;
    std::unique_ptr<kindSeam> m_pOwnKinds;
    std::unique_ptr<gpuSeam> m_pOwnGpu;
    frontEndSeam* m_pFrontEnd;
    audioSeam* m_pAudio;
    drawSeam* m_pDraw;
    kindSeam* m_pKinds;
    gpuSeam* m_pGpu;
    std::vector<std::string> m_aSilentMethods;
};

class uiMapView;

// What a bare world answers for itself: the kinds, and uploads through GL
// into whatever context is current (none in a headless world). The state's
// constructor calls it; front end, sound and drawing stay silent.
void installSimulationSeams(worldSeams& seams);
// The game's own seams: the kinds, and the front end, the sound, the drawing
// and the uploads of the world object, which also keeps the view's ground. The world object's
// constructor calls it, so the game and the headless view share one set-up.
void installGameSeams(worldSeams& seams, uiMapView& world);

// The running world's seams; the silent ones while no world exists.
namespace seams {
frontEndSeam& frontEnd();
audioSeam& audio();
drawSeam& draw();
kindSeam& kinds();
gpuSeam& gpu();
// The running world's own, whatever stands in for them (worldSeams::ownedGpu).
frontEndSeam& ownedFrontEnd();
gpuSeam& ownedGpu();
// The seams answered while no world runs. Code that works without a world
// (benchmarks, GL tests of a lone program) puts its own seam in place here
// with scopedSeam; once a world runs, only the world's answer.
worldSeams& withoutWorld();
} // namespace seams

// Puts a seam in place for the lifetime of a scope and restores the one before.
template <class Seam>
class scopedSeam {
public:
    scopedSeam(worldSeams& seams, Seam& replacement) : m_seams(seams), m_pPrevious(seams.replace(&replacement)) {}
    ~scopedSeam() { m_seams.replace(m_pPrevious); }
    scopedSeam(const scopedSeam&) = delete;
    scopedSeam& operator=(const scopedSeam&) = delete;

private:
    worldSeams& m_seams;
    Seam* m_pPrevious;
};

#define VADREL_NOTE_SILENT(seam, Silent, method)                                                                       \
    noteSilent<decltype(&Impl::method), decltype(&Silent::method)>(seam, #method);
#define VADREL_NOTE_SILENT_FRONT_END(method) VADREL_NOTE_SILENT("frontEnd", silentFrontEnd, method)
#define VADREL_NOTE_SILENT_AUDIO(method) VADREL_NOTE_SILENT("audio", silentAudio, method)
#define VADREL_NOTE_SILENT_DRAW(method) VADREL_NOTE_SILENT("draw", silentDraw, method)
#define VADREL_NOTE_SILENT_KINDS(method) VADREL_NOTE_SILENT("kinds", silentKinds, method)
#define VADREL_NOTE_SILENT_GPU(method) VADREL_NOTE_SILENT("gpu", silentGpu, method)

template <class Impl>
void worldSeams::ownFrontEnd(std::unique_ptr<Impl> impl)
{
    forgetSilent("frontEnd");
    VADREL_FRONT_END_METHODS(VADREL_NOTE_SILENT_FRONT_END)
    m_pOwnFrontEnd = std::move(impl);
    m_pFrontEnd = m_pOwnFrontEnd.get();
}

template <class Impl>
void worldSeams::ownAudio(std::unique_ptr<Impl> impl)
{
    forgetSilent("audio");
    VADREL_AUDIO_METHODS(VADREL_NOTE_SILENT_AUDIO)
    m_pOwnAudio = std::move(impl);
    m_pAudio = m_pOwnAudio.get();
}

template <class Impl>
void worldSeams::ownDraw(std::unique_ptr<Impl> impl)
{
    forgetSilent("draw");
    VADREL_DRAW_METHODS(VADREL_NOTE_SILENT_DRAW)
    m_pOwnDraw = std::move(impl);
    m_pDraw = m_pOwnDraw.get();
}

template <class Impl>
void worldSeams::ownKinds(std::unique_ptr<Impl> impl)
{
    forgetSilent("kinds");
    VADREL_KIND_METHODS(VADREL_NOTE_SILENT_KINDS)
    m_pOwnKinds = std::move(impl);
    m_pKinds = m_pOwnKinds.get();
}

template <class Impl>
void worldSeams::ownGpu(std::unique_ptr<Impl> impl)
{
    forgetSilent("gpu");
    VADREL_GPU_METHODS(VADREL_NOTE_SILENT_GPU)
    m_pOwnGpu = std::move(impl);
    m_pGpu = m_pOwnGpu.get();
}

#undef VADREL_NOTE_SILENT_FRONT_END
#undef VADREL_NOTE_SILENT_AUDIO
#undef VADREL_NOTE_SILENT_DRAW
#undef VADREL_NOTE_SILENT_KINDS
#undef VADREL_NOTE_SILENT_GPU
#undef VADREL_NOTE_SILENT
