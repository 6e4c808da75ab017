#pragma once

#include "core/mat4.h"
#include "core/vec.h"

namespace ent {
class agent;
class citizen;
struct animalDraw;
struct portraitRequest;
} // namespace ent
struct citizenDrawPlan;

// A tree planted by hand: its kind, age in time units, scale (-1: the
// planting chooses) and the orchard, seedling and no-island flags of
// uiMapView::addTreeInstance.
struct treePlanting {
    int m_iKind = 4;
    float m_flAge = 100000.0f;
    float m_flScale = -1.0f;
    bool m_abFlags[3] = {};
};

// What the simulation asks of the drawing: the pass being drawn, the model
// draws of citizens and animals and portraits. The world owns the one in use; entities
// decide what to draw and hand the GL work over here.
class drawSeam {
public:
    virtual ~drawSeam() = default;

    // The pass being drawn (the low shadow map is RENDER_PASS_LOW_SHADOW),
    // and whether the water fog switch is to be left alone this pass.
    virtual int renderPass() = 0;
    virtual bool isLowShadowPass() = 0;
    virtual bool skipWaterFogSwitch() = 0;
    // Whether the terrain chunk was drawn this frame; picking skips the others.
    virtual bool isChunkVisible(int chunk) = 0;
    // Whether smoke is shown: emitters only move their particles while it is.
    virtual bool drawsSmoke() = 0;

    virtual void drawCitizenBody(ent::citizen& c, const citizenDrawPlan& plan, const mat4& view,
                                 const mat4& projection) = 0;
    virtual void drawHeldPart(int model, int part, const mat4& at, const mat4& view, const mat4& projection) = 0;
    virtual void drawGoods(int model, const mat4& at, const mat4& view, const mat4& projection) = 0;
    virtual void drawAnimal(const ent::agent& animal, const ent::animalDraw& plan, const mat4& view,
                            const mat4& projection) = 0;
    virtual void drawPortrait(const ent::portraitRequest& request) = 0;
    // One model of a vehicle: its first `layers` build layers (all for a
    // negative count) under this much snow.
    virtual void drawVehiclePart(int model, const mat4& at, int layers, float snow, const mat4& view,
                                 const mat4& projection) = 0;
    // A boat's deck, below the water line: drawn with the water fog off.
    virtual void drawDeck(int model, const mat4& at, const mat4& view, const mat4& projection) = 0;
};

// Draws nothing; every chunk counts as seen.
class silentDraw : public drawSeam {
public:
    int renderPass() override { return 0; }
    bool isLowShadowPass() override { return false; }
    bool skipWaterFogSwitch() override { return false; }
    bool isChunkVisible(int) override { return true; }
    bool drawsSmoke() override { return true; }
    void drawCitizenBody(ent::citizen&, const citizenDrawPlan&, const mat4&, const mat4&) override {}
    void drawHeldPart(int, int, const mat4&, const mat4&, const mat4&) override {}
    void drawGoods(int, const mat4&, const mat4&, const mat4&) override {}
    void drawAnimal(const ent::agent&, const ent::animalDraw&, const mat4&, const mat4&) override {}
    void drawPortrait(const ent::portraitRequest&) override {}
    void drawVehiclePart(int, const mat4&, int, float, const mat4&, const mat4&) override {}
    void drawDeck(int, const mat4&, const mat4&, const mat4&) override {}
};

// clang-format off
#define VADREL_DRAW_METHODS(X)                                                                                         \
    X(renderPass) X(isLowShadowPass) X(skipWaterFogSwitch) X(isChunkVisible) X(drawsSmoke) X(drawCitizenBody)          \
    X(drawHeldPart) X(drawGoods) X(drawAnimal) X(drawPortrait) X(drawVehiclePart) X(drawDeck)
// clang-format on
