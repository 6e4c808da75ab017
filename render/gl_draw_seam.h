#pragma once
// The drawing the simulation asks for, answered with the model draws of the
// world it belongs to: which pass is drawn, which chunks were seen, the
// citizens' bodies, hats, held parts and carried goods and the animals. Without the
// object program (a world set up without a GL context) nothing is drawn.

#include <string>
#include <unordered_map>

#include "core/str.h"
#include "world/draw_seam.h"

class uiMapView;

// Turns the object program's water fog off (models below the water line) or
// back to what the pass set; depth passes and passes that keep the fog as it
// is are left alone.
void switchWaterFog(uiMapView& world, bool on);

class glDrawSeam : public silentDraw {
public:
    explicit glDrawSeam(uiMapView& world) : m_world(world) {}

    int renderPass() override;
    bool isLowShadowPass() override;
    bool skipWaterFogSwitch() override;
    bool isChunkVisible(int chunk) override;
    bool drawsSmoke() override;
    void drawCitizenBody(ent::citizen& c, const citizenDrawPlan& plan, const mat4& viewProj,
                         const mat4& shadowBias) override;
    void drawHeldPart(int model, int part, const mat4& at, const mat4& viewProj, const mat4& shadowBias) override;
    void drawGoods(int model, const mat4& at, const mat4& viewProj, const mat4& shadowBias) override;
    void drawAnimal(const ent::agent& animal, const ent::animalDraw& plan, const mat4& viewProj,
                    const mat4& shadowBias) override;
    void drawVehiclePart(int model, const mat4& at, int layers, float snow, const mat4& viewProj,
                         const mat4& shadowBias) override;
    void drawDeck(int model, const mat4& at, const mat4& viewProj, const mat4& shadowBias) override;
    void drawPortrait(const ent::portraitRequest& request) override;

private:
    bool canDraw() const;
    int modelNamed(const str& name);
    int textureNamed(const str& name);

    uiMapView& m_world;
    // Names looked up once: the world's own lookups walk their whole lists.
    std::unordered_map<std::string, int> m_models;
    std::unordered_map<std::string, int> m_textures;
};
