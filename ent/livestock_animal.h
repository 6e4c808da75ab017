#pragma once

#include "ent/agent.h"
#include "ent/livestock_kit.h"

struct deal;
struct order;

namespace ent {

// What a wandering creature (a chick, a pig) needs for its next frame.
struct wanderStep {
    animation* m_pPeck = nullptr;
    bool m_bIdleInstead = false;
    base* m_pHome = nullptr;
    float m_flPoseDistance = 0.0f;
    bool m_bPoseAllowed = true;
    int m_iSkeleton = -1;
};

// Walk speed, animation and the next stroll of a creature that pecks about
// its yard. Answers true when a new stroll was started.
bool wanderAbout(agent& a, const wanderStep& step, float& nextMoveTime);
// The next point of the building's yard for a creature at `from` (anywhere in
// it for the zero vector), at ground height; the home's own position for
// anything that is no building.
vec3 yardPointOf(base* home, const vec3& from);

// Cattle, horses, pigs and sheep. The owning buildings and work plans set
// home, pasture, destination, the slaughter flags and the mode; the animal
// grazes or wanders by itself while at home (mode 8).
class livestock_animal : public agent {
public:
    // From this version the pasture and home are saved here, not by the kind.
    static constexpr int32_t VERSION_SHARED_HOME = 443;

    base* m_pDestination = nullptr;
    bool m_bOnTheWay = false;
    // The vehicle order that took the animal as a draft animal.
    order* m_pOrder = nullptr;
    bool m_bMarkedForSlaughter = false;
    bool m_bTakenForSlaughter = false;
    bool m_bProtected = false;
    bool m_bMale = false;
    base* m_pPasture = nullptr;
    base* m_pHome = nullptr;
    float m_flNextMoveTime = -1.0f;

    // The grazing kinds' eating animations (null for the pig).
    animation* m_pEatingStart = nullptr;
    animation* m_pEatingFinish = nullptr;
    animation* m_pEatingLoop = nullptr;

    const char* className() const override { return "livestock_animal"; }
    void save(archive& ar) override;
    void load(archive& ar) override;
    void forgetFreedEntities(const std::function<bool(const base*)>& isFreed) override;
    void drawAnimated(const mat4& view, const mat4& projection) override;

    // How the animal is drawn in a pass; the renderer's skinned draw follows it.
    virtual animalDraw getDrawPlan(int pass) const = 0;

protected:
    // Sets up the part, the stand and walk animations and the bones.
    void setupKind(const char* model, int skeleton, const char* stand, const char* walk);
    void addEatingAnimations(const char* start, const char* finish, const char* loop);
    void addIdleVariants(std::initializer_list<const char*> names);

    // The grazing update of cows, horses and sheep.
    void updateGrazing(animalClock clock, float poseDistance, int skeleton);
    void finishFrame(float size);
    virtual bool canGraze() const { return m_pPasture != nullptr; }
    virtual vec3 getMoveTarget() const;

    void writeOrderRef(archive& ar) const;
    void readOrderRef(archive& ar);
    // Before the shared record existed the kinds saved pasture and home.
    void readOldHome(archive& ar, bool withPasture);
    void writeOldHome(archive& ar, bool withPasture) const;

    animalDraw skinnedPlan(const char* texturePrefix) const;

private:
    bool isEating() const;
    bool isIdleVariant() const;
    void graze(double clock);
};

class cow : public livestock_animal {
public:
    static constexpr int TEXTURES = 10;
    bool m_bDraft = false;

    cow();
    const char* className() const override { return "cow"; }
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    animalDraw getDrawPlan(int pass) const override;
};

class horse : public livestock_animal {
public:
    static constexpr int TEXTURES = 4;
    static constexpr int32_t VERSION_SLAUGHTER_FLAGS = 340;
    bool m_bDraft = false;
    float m_flHarnessValue = 0.0f;

    horse();
    const char* className() const override { return "horse"; }
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    animalDraw getDrawPlan(int pass) const override;

protected:
    bool canGraze() const override { return m_pHome != nullptr; }
    vec3 getMoveTarget() const override;
};

class pig : public livestock_animal {
public:
    // A life span below this comes from older saves; it is drawn again.
    static constexpr float MIN_LIFE_SPAN = 10.0f;
    animation* m_pPeck = nullptr;

    pig();
    const char* className() const override { return "pig"; }
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    animalDraw getDrawPlan(int pass) const override;
};

class sheep : public livestock_animal {
public:
    static constexpr int TEXTURES = 5;

    sheep();
    const char* className() const override { return "sheep"; }
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    animalDraw getDrawPlan(int pass) const override;
};

} // namespace ent
