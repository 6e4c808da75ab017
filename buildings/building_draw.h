#pragma once
// How a building shows itself: the transforms and ground heights of its
// parts, what each state draws, the material stacks and waving flags of a
// site and the links to its people. The model draws themselves belong to the
// renderer, which installs itself here; until it does, nothing is drawn.

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/vec.h"
#include "ent/resource.h"

struct fence_section;

namespace ent {
class building;
}

class buildingRenderer {
public:
    static constexpr int ALL_STAGES = -1;

    virtual ~buildingRenderer() = default;
    // Front faces become back faces while a mirrored building draws.
    virtual void setMirrored(bool) {}
    // Parts below the water line (a floating mill's interior) draw with the
    // water fog off between setWaterFog(false) and setWaterFog(true).
    virtual void setWaterFog(bool) {}
    virtual void drawModel(int /*model*/, const mat4& /*world*/, const chunk_array<float>& /*heights*/, int /*stages*/,
                           float /*alpha*/, float /*snow*/)
    {
    }
    // A model with a second texture of the same layout laid over its own by
    // blend (0 its own look, 1 the other one's). Without one, the plain draw.
    virtual void drawModelBlended(int model, const mat4& world, const chunk_array<float>& heights, int stages,
                                  float /*blend*/, const char* /*blendTexture*/)
    {
        drawModel(model, world, heights, stages, 1.0f, 1.0f);
    }
    // One construction stage, lowered by (1 - rise) * 30 while it rises.
    virtual void drawStage(int /*model*/, const mat4& /*world*/, const chunk_array<float>& /*heights*/, int /*stage*/,
                           float /*rise*/)
    {
    }
    virtual void drawSkinned(int /*model*/, const mat4& /*world*/, const mat4* /*bones*/, int /*boneCount*/) {}
    // Foam where a wheel churns the water, in the foam pass (whose program
    // is current); at alpha 0 it does not show.
    virtual void drawFoam(int /*model*/, const mat4& /*viewProj*/, const mat4& /*shadowBias*/, const mat4& /*world*/,
                          float /*alpha*/)
    {
    }
    virtual void drawFence(const fence_section&) {}
    // One arched line from the first point to each other point.
    virtual void drawGroundLinks(const chunk_array<vec3>& /*points*/) {}
    // One arched line for each pair of points: 0-1, 2-3 and so on.
    virtual void drawGroundLinkPairs(const chunk_array<vec3>& /*points*/) {}
};

buildingRenderer& currentBuildingRenderer();
// Null puts back the renderer that draws nothing.
void setBuildingRenderer(buildingRenderer* renderer);

// Stages of a material stack for a total on the site.
int stackStageCount(ent::resource::type material, float total);
// The three bones of construction flag k (counted from 1) at real time t.
void constructionFlagBones(float t, int k, mat4 bones[3]);
// The foam model's placement at a local point of the building, turned with
// its heading and `turn` degrees more, flipped in z while it is mirrored.
mat4 foamPlacement(const ent::building& b, const vec3& local, float turn);
// Part i's scale: the running product of the parts' scales up to it; a
// mirrored building flips z by part i's own scale.
mat4 partScaleMatrix(const ent::building& b, int part);
