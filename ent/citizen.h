#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"
#include "ent/agent.h"
#include "ent/citizen_draw_plan.h"
#include "ent/citizen_looks.h"
#include "ent/citizen_records.h"

struct entStatRecord;

namespace ent {

class building;
class family;
class base_cart;

// Years of work a citizen gathered in one skill kind.
struct experienceRecord {
    float m_flAmount = 0.0f;
    int32_t m_iSkill = 0;
};

// What a portrait button shows: the screen rectangle (top-left corner, y
// downwards), its background, the face layers and their values.
struct portraitRequest {
    vec2 m_vPosition;
    vec2 m_vSize;
    bool m_bFramed = false;
    bool m_bButton = false;
    float m_flOpacity = 1.0f;
    // The face fills this share of the rectangle from its bottom-left corner.
    float m_flScale = 1.0f;
    citizenLooks::portraitLayers m_layers;
    float m_flWrinkles = 0.0f;
};

// A townsperson: lives with a family in a dwelling, works, learns, rests,
// carries, drives, ages and dies. Made by the catalogue, by births and with
// newcomers; every creator sets the family and then calls loadResources.
class citizen : public agent {
public:
    static constexpr int32_t MALE = 1;
    static constexpr int32_t FEMALE = 0;
    // Face list lengths: babies, children and teens keep head, hair, eyes,
    // nose and lips; adults add neck, moustache, wrinkles and eyebrows.
    static constexpr int YOUNG_FACE_PARTS = 5;
    static constexpr int ADULT_FACE_PARTS = 9;
    static constexpr int TEXTURE_SLOTS = 4;
    static constexpr int TEXTURE_VARIANTS = 5;
    static constexpr int WINTER_VARIANTS = 4;
    static constexpr int MALE_HATS = 5;
    static constexpr int FEMALE_HATS = 2;
    // Experience earned in the construction department and offices.
    static constexpr int32_t CONSTRUCTION_SKILL = 8;
    // Skeleton bone of the right hand.
    static constexpr int HAND_BONE = 14;

    // The animation sets every citizen has, by index.
    enum animIndex : int32_t {
        ANIM_STAND = 0,
        ANIM_HAMMER = 1,
        ANIM_SIT = 2,
        ANIM_WALK = 3,
        ANIM_WALK_CARRY = 4,
        ANIM_WALK_CARRY_BUCKET = 5,
        ANIM_WALK_CARRY_HEAVY = 6,
        ANIM_WALK_CART = 7,
        ANIM_VEHICLE_SIT = 8,
        ANIM_ROW = 9,
        ANIM_REAP = 10,
        ANIM_RIDING_STAND = 11,
        ANIM_WALK_PLOUGH = 12,
        ANIM_WALK_PLOUGH_2 = 13,
        ANIM_WALK_LOG = 14,
        ANIM_STAND_UP = 15,
        ANIM_SIT_DOWN = 16,
        ANIM_CROSS = 17,
        ANIM_AXE = 18,
        ANIM_MINE = 19,
        ANIM_POUR_BUCKET = 20,
        ANIM_DIG = 21,
        ANIM_WALK_KOROMYSLO = 22,
        ANIM_HAMMER_KNEEL = 23,
        ANIM_THINK = 24,
        ANIM_COUNT = 25,
    };

    // The sixteen models every citizen shares, looked up once.
    enum modelSlot : int {
        MODEL_MALE,
        MODEL_FEMALE,
        MODEL_MALE_BAREFOOT,
        MODEL_FEMALE_BAREFOOT,
        MODEL_MALE_WINTER,
        MODEL_FEMALE_WINTER,
        MODEL_TOOL_HAMMER,
        MODEL_TOOL_SHOVEL,
        MODEL_TOOL_FORK,
        MODEL_TOOL_AXE,
        MODEL_TOOL_SICKLE,
        MODEL_TOOL_SCYTHE,
        MODEL_TOOL_BUCKET,
        MODEL_TOOL_PICKAXE,
        MODEL_TOOL_KOROMYSLO,
        MODEL_GUARD,
        MODEL_COUNT,
    };
    static const char* const MODEL_FILES[MODEL_COUNT];
    static const char* animationFile(int index, int sex);
    static bool isPlayOnce(int index);
    // The shared model indexes (-1 for a model that is not loaded); looked
    // up on the first set-up, again after forgetModels (a new world).
    static int modelIndex(int slot);
    static void forgetModels();
    // Grows whenever the shared model indexes are forgotten, so tables kept
    // elsewhere know to look again.
    static int modelGeneration();

    // Money into (or out of) the treasury, with its kind for the statistics.
    static void addMoneyFlow(float amount, int kind);

    short m_aiBabyFace[YOUNG_FACE_PARTS] = {-1, -1, -1, -1, -1};
    short m_aiChildFace[YOUNG_FACE_PARTS] = {-1, -1, -1, -1, -1};
    short m_aiTeenFace[YOUNG_FACE_PARTS] = {-1, -1, -1, -1, -1};
    short m_aiAdultFace[ADULT_FACE_PARTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    chunk_array<experienceRecord> m_aExperience;
    float m_flPregnancy = 0.0f;
    int32_t m_iSex = MALE;
    base* m_pVehicle = nullptr;
    building* m_pHome = nullptr;
    building* m_pWorkplace = nullptr;
    int32_t m_iFirstName = -1;
    int32_t m_iSurname = -1;
    float m_flFatigue = 0.0f;
    float m_flNextDecisionTime = 0.0f;
    float m_flTiredness = 0.0f;
    bool m_bAtWork = false;
    family* m_pParentFamily = nullptr;
    family* m_pFamily = nullptr;
    bool m_bAtHome = false;
    int32_t m_iReserved = 0;
    agent* m_pFollower = nullptr;
    bool m_bGuard = false;
    bool m_bGuardAdvisor = false;
    bool m_bPriest = false;
    bool m_bEducated = false;
    float m_flEducation = 0.0f;
    float m_flClothes = 0.0f;
    float m_flWarmClothes = 0.0f;
    float m_flShoes = 0.0f;
    building* m_pSchool = nullptr;
    building* m_pBench = nullptr;
    // Clears every place, vehicle and companion pointer that names one of
    // the freed entities; a home can fold while its family is still walking
    // away.
    void forgetFreedEntities(const std::function<bool(const base*)>& isFreed) override;
    float m_flLastHomeTime = 0.0f;
    float m_flLastWorshipTime = 0.0f;
    float m_flLastTavernTime = 0.0f;
    float m_flLastSchoolTime = 0.0f;
    int32_t m_iHatVariant = 0;
    int32_t m_aiTextureVariants[TEXTURE_SLOTS] = {0, 1, 2, 3};
    float m_flNextChopSound = -1.0f;
    float m_flTransitionTime = 0.0f;
    base_cart* m_pCart = nullptr;
    float m_flNextHospitalVisit = -1.0f;
    float m_flHospitalVisitChance = 0.0f;
    float m_flNextJobCheck = -1.0f;
    float m_flNextLaborerJobTime = -1.0f;

    citizen();
    ~citizen() override;

    const char* className() const override { return "citizen"; }
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    // Checks what the saved references turned into once the file is read.
    void postLoad() override;
    void draw(const mat4& view, const mat4& projection) override;
    void drawParts(const mat4& view, const mat4& projection) override;
    void drawAnimated(const mat4& view, const mat4& projection) override;
    void update() override;
    void updateWeekly(const float& elapsed) override;
    bool isCitizen() const override { return true; }
    void onWalkGivenUp() override { m_flFatigue = 1.0f; }
    agent* getFollower() const override { return m_pFollower; }
    void setFollower(agent* follower) override;

    // Set-up: sex, name, face, clothing, life span, models and animations.
    // A citizen whose first name is already set (a loaded one) keeps its
    // looks and only gets its models and animations again.
    void loadResources(const vec3& position, building* home, const int& sex);

    family* getFamily() const { return m_pFamily; }
    // Leaves the current family's member lists, then belongs to the new one
    // (which lists the citizen itself).
    void setFamily(family* newFamily);
    building* getHome() const { return m_pHome; }
    building* getWorkplace() const { return m_pWorkplace; }
    // The workplace also while a loaded game is repaired, before postLoad
    // has put the saved one in place; its kind is not checked yet.
    base* getWorkplaceOrSaved() const;
    base_cart* getCart() const { return m_pCart; }
    base* getVehicle() const { return m_pVehicle; }
    bool isMale() const { return m_iSex == MALE; }

    void boardVehicle(base* vehicle, const vec3& seatOffset);
    void goShopping();
    void setAnimationByIndex(const int& index);
    bool playSitDown();
    bool playStandUp();
    bool isFreeForLeisure() const;
    float getExperience(const int& skill) const;
    void addExperience(const int& skill, const float& amount);
    bool isHoldingTool() const;
    bool isPregnant() const { return m_flPregnancy > 0.001f; }
    void conceive() { m_flPregnancy = 0.002f; }
    // True while the citizen stands on its home's entrance node (inside).
    bool isAtHomeEntrance() const;
    vec3 getBonePosition(int bone) const;

    // Daily life.
    void updateHospitalVisits();
    void considerJobChange();
    const entStatRecord* findBestVacancy(const chunk_array<building*>& excluded, const float& currentValue,
                                         const bool& noLaborerPosts) const;
    // What a post is worth to anyone: wage level times the building's factor.
    static float getPostValue(const entStatRecord& post);
    void enrolAtSchool();
    void leaveSchool();

    // Death and texts.
    void die(const int& cause);
    wstr& getFullName(wstr& out, const bool& initialOnly) const;
    wstr& getOccupationText(wstr& out) const;
    wstr& getActivityText(wstr& out) const;
    // The surname row the full name uses: the family's, except for a wife's
    // parent who kept an own one.
    int getFullNameSurnameRow() const;
    citizenLooks::portraitLayers getPortraitLayers() const;
    void drawPortraitButton(const vec2& position, const vec2& size, const bool& framed, const bool& button,
                            const float& opacity);

    // Drawing decisions.
    bool isDrawn() const;
    bool isHiddenInside() const;
    bool drawsGoods() const;
    citizenDrawPlan planBody() const;
    // A held model below -1 names a part of a model: -(model x 1000 + part) - 2.
    static bool decodeHeldPart(int held, int& model, int& part);
    mat4 getHeldPartTransform() const;

    // The animation set the frame shows, from mode, movement and what is held.
    int chooseAnimation() const;
    bool isCurrent(int index) const;

private:
    // Saved references are read as plain entities and take their places
    // only in postLoad, once their kind is checked: a damaged file may name
    // any entity anywhere.
    struct savedRefs {
        base* m_pHome = nullptr;
        base* m_pCart = nullptr;
        base* m_pWorkplace = nullptr;
        base* m_pFollower = nullptr;
        base* m_pBench = nullptr;
        base* m_pSchool = nullptr;
    };
    std::unique_ptr<savedRefs> m_pSavedRefs;

    void repairLoadedValues();
    void pickLooks();
    void pickFirstName();
    void createBody();
    void appendAnimationSets();
    void sizePose();
    bool playTransition(const int& index);

    // Daily life steps (citizen_daily_life.cpp).
    bool dieOfOldAge();
    void checkJobChange();
    void takePost(const entStatRecord& post);
    bool hasNoTask() const;
    float animationSpeed() const;
    void graduate();
    void takeFreeTime();
    void planWork();
    void findWork();
    void leaveClosedBench();
    void restAndTire(const double& dt);
    void updateBody(const double& dt);
    void updateAnimation(const double& dt);
    void updatePose();
    void playChopSound();
    void placeHeldModel();
    void updateBox();
    void startFreeTimeTask(std::shared_ptr<ai::task> task);
    std::shared_ptr<ai::task> planSchoolLesson();
    std::shared_ptr<ai::task> planChildrenVisit();
    std::shared_ptr<ai::task> planHomeVisit();
    std::shared_ptr<ai::task> planWorship();
    std::shared_ptr<ai::task> planTavern();
    std::shared_ptr<ai::task> planBench();
    std::shared_ptr<ai::task> planWalkHome(const bool& lowPriority);
};

} // namespace ent
