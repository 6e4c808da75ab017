/*
 * Lets a test read what the world asked of its front end, audio, drawing and kinds, and steer what
 * it gets back. The classes derive from silent ones and override methods to fill a public list or
 * counter, to return a public field, or, for some of the front end's, to pass the call on. A test
 * sets the answer fields, runs the world and then reads the lists. Nothing here empties the lists,
 * so a test interested in a single step has to clear them first or compare with what they held
 * before it.
 */
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/mat4.h"
#include "ent/citizen.h"
#include "world/gpu_seam.h"
#include "world/tree_instance.h"
#include "world/world_seams.h"

// Test doubles of the world's four seams. Each keeps what it was asked in
// m_aCalls ("setCursor arrow", "hidePanels", ...) and answers from fields a
// test sets; a test derives from one to answer a method its own way. Put one
// in place with scopedSeam, which restores the world's own when the scope
// ends.

class recordingFrontEnd : public silentFrontEnd {
public:
    // One postMessage() call with its four arguments. The target is a bare pointer that the record
    // does not own.
    struct message {
        int m_iKind;
        wstr m_sText;
        ent::base* m_pTarget;
        int m_iTown;
    };
    std::vector<message> m_aMessages;
    // The order between different kinds of request can be read only here, as the typed lists each
    // keep their own. selectionChanged(), forgetEntity() and replenishTowns() leave no entry.
    std::vector<std::string> m_aCalls;
    std::vector<ent::building*> m_aQueued;
    std::vector<ent::building*> m_aUnqueued;
    // Meant for comparing addresses: the entity may be gone by the time a test looks.
    std::vector<ent::base*> m_aForgotten;
    std::vector<int> m_aTreePopups;
    std::vector<std::string> m_aCursors;
    int m_iSelectionChanges = 0;

    // Answers.
    bool m_bBuildBarCategoryOpen = false;
    // The type names isBuildBarType() says yes to; while the set is empty it says no to every
    // type.
    std::set<std::string> m_aBuildBarTypes;
    // One contact state per world-map town.
    std::vector<int> m_aContactStates;
    // What endDealTrip() returns for any entity, without noting the call.
    bool m_bTripEnds = true;

    // The messages' texts, as UTF-8.
    std::vector<std::string> texts() const;

    void postMessage(int kind, const wstr& text, ent::base* target, int town) override;
    void addToBuildQueue(ent::building* project) override;
    void removeFromBuildQueue(ent::building* project) override;
    void closeBuildBarCategory() override;
    bool isBuildBarCategoryOpen() override { return m_bBuildBarCategoryOpen; }
    bool isBuildBarType(const str& type) override { return m_aBuildBarTypes.count(type.c_str()) > 0; }
    void showCampButton(bool shown) override { m_aCalls.push_back(shown ? "showCampButton 1" : "showCampButton 0"); }
    void showBuildingPanel(ent::base*) override { m_aCalls.push_back("showBuildingPanel"); }
    void showAgentPanel(ent::base*) override { m_aCalls.push_back("showAgentPanel"); }
    void hidePanels() override { m_aCalls.push_back("hidePanels"); }
    void showTreePopup(int tree) override;
    void hideTreePopup() override { m_aCalls.push_back("hideTreePopup"); }
    void refreshVacancyLists() override { m_aCalls.push_back("refreshVacancyLists"); }
    void selectionChanged() override { ++m_iSelectionChanges; }
    void forgetEntity(ent::base* e) override { m_aForgotten.push_back(e); }
    // The view's own business is passed on to the world's front end, so the
    // view still does it and what it asks of the panels is kept here.
    void refreshSelection() override { seams::ownedFrontEnd().refreshSelection(); }
    void forgetViewedEntity(ent::base* e) override { seams::ownedFrontEnd().forgetViewedEntity(e); }
    void campFounded() override { seams::ownedFrontEnd().campFounded(); }
    // Like the other methods passed on, this adds nothing to m_aCalls itself; a test sees its
    // effect through the view and through what the view then asks for.
    void selectBuilding(ent::base* e) override { seams::ownedFrontEnd().selectBuilding(e); }
    void startHoverBuilding(const str& type) override { seams::ownedFrontEnd().startHoverBuilding(type); }
    void clearTreesInFootprint(ent::building* b) override { seams::ownedFrontEnd().clearTreesInFootprint(b); }
    bool ghostCoversTrees() override { return seams::ownedFrontEnd().ghostCoversTrees(); }
    const placementState* placement() override { return seams::ownedFrontEnd().placement(); }
    savedViewState* savedView() override { return seams::ownedFrontEnd().savedView(); }
    void setCursor(const char* name) override;
    void mainMenuEscape() override { m_aCalls.push_back("mainMenuEscape"); }
    // The list of contact states also sets how many towns there are: three states make towns 0 to
    // 2.
    int townCount() override { return static_cast<int>(m_aContactStates.size()); }
    int contactState(int town) override;
    void selectTown(int town) override { m_aCalls.push_back("selectTown " + std::to_string(town)); }
    void startTownVisit() override { m_aCalls.push_back("startTownVisit"); }
    void replenishTowns(double elapsed) override { m_aReplenished.push_back(elapsed); }
    void countDealTrip(deal* d) override;
    bool endDealTrip(ent::base*) override { return m_bTripEnds; }

    // The elapsed times given to replenishTowns(), one entry a call and not summed.
    std::vector<double> m_aReplenished;
    // Deals counted by countDealTrip also advance their trips when set.
    bool m_bCountTrips = false;
};

class recordingAudio : public silentAudio {
public:
    // One sound started by either method. m_bPlaced is true for playSound3D() only; for
    // playSound() the position, volume and range are fillers, so check the flag before reading
    // them.
    struct sound {
        std::string m_sFile;
        vec3 m_vAt;
        float m_flVolume;
        float m_flRange;
        bool m_bPlaced;
    };
    std::vector<sound> m_aSounds;
    std::vector<std::string> files() const;

    void playSound(const char* file) override { m_aSounds.push_back({file, vec3(), 1.0f, 0.0f, false}); }
    void playSound3D(const str& file, const vec3& at, float volume, float range) override
    {
        m_aSounds.push_back({file.c_str(), at, volume, range, true});
    }
    // Loops started (file, offset, range) and every level set on any loop.
    struct loop {
        std::string m_sFile;
        float m_flOffset;
        float m_flRange;
    };
    // The position a loop starts at is not kept.
    std::vector<loop> m_aLoops;
    // Levels of all loops stand in one list in the order they were set, and nothing tells which
    // loop a level was for.
    std::vector<float> m_aLoopLevels;
    int m_iLoopsStopped = 0;
    playingSound* startLoop(const str& file, const vec3&, float offset, float range) override
    {
        m_aLoops.push_back({file.c_str(), offset, range});
        // No loop object exists, so the caller gets null. setLoop() and stopLoop() here ignore
        // their handle and record the call all the same.
        return nullptr;
    }
    void setLoop(playingSound*, const vec3&, float level) override { m_aLoopLevels.push_back(level); }
    void stopLoop(playingSound*) override { ++m_iLoopsStopped; }
};

// The instance slots of the tree records written through the GPU seam, in
// the order they went up.
inline std::vector<int> treeSlotsWritten(const recordingGpuSeam& gpu)
{
    // A write counts when it is a buffer write of exactly one record's size, so several records
    // sent in one write are left out. The slot is the offset divided by that size: if a record
    // took 64 bytes, offset 192 would be slot 3. A slot written twice appears twice.
    std::vector<int> slots;
    for (const recordingGpuSeam::call& c : gpu.m_aCalls)
        if (c.m_eKind == recordingGpuSeam::call::BUFFER && c.m_aBytes.size() == sizeof(TreeInstance))
            slots.push_back(static_cast<int>(c.m_iOffset / sizeof(TreeInstance)));
    return slots;
}

// Notes what would be drawn and drops the matrices. Citizen bodies, held parts and portraits leave
// text in m_aCalls; goods, animals and vehicle parts go only into their own lists, so their order
// against the others is not kept.
class recordingDraw : public silentDraw {
public:
    std::vector<std::string> m_aCalls;
    // The model of each goods draw, repeats included, so the length is the number of calls.
    std::vector<int> m_aGoods;
    std::vector<ent::portraitRequest> m_aPortraits;
    struct animal {
        // Tells which animal was drawn by its address; the record does not own it.
        const ent::agent* m_pAnimal;
        int m_iModel;
        bool m_bSkinned;
    };
    std::vector<animal> m_aAnimals;

    // Answers.
    int m_iRenderPass = 0;
    bool m_bLowShadowPass = false;
    // Chunks drawn this frame; empty: all of them.
    std::set<int> m_aVisibleChunks;

    int renderPass() override { return m_iRenderPass; }
    bool isLowShadowPass() override { return m_bLowShadowPass; }
    // One entry is enough to hide the rest: with only 4 in the set, chunk 4 is visible and chunk 5
    // is not. Since an empty set shows everything, a test that wants nothing visible has to enter
    // an index no chunk has.
    bool isChunkVisible(int chunk) override { return m_aVisibleChunks.empty() || m_aVisibleChunks.count(chunk) > 0; }
    void drawCitizenBody(ent::citizen&, const citizenDrawPlan&, const mat4&, const mat4&) override;
    void drawHeldPart(int, int, const mat4&, const mat4&, const mat4&) override;
    void drawGoods(int model, const mat4&, const mat4&, const mat4&) override { m_aGoods.push_back(model); }
    void drawAnimal(const ent::agent& a, const ent::animalDraw& plan, const mat4&, const mat4&) override;
    void drawPortrait(const ent::portraitRequest& request) override;
    struct vehiclePart {
        int m_iModel;
        int m_iLayers;
        float m_flSnow;
        // The default lets drawVehiclePart() fill just the first three fields and still record a
        // part that is no deck.
        bool m_bDeck = false;
    };
    // Decks count among the vehicle parts, marked as drawn without the water fog.
    std::vector<vehiclePart> m_aVehicleParts;
    void drawVehiclePart(int model, const mat4&, int layers, float snow, const mat4&, const mat4&) override
    {
        m_aVehicleParts.push_back({model, layers, snow});
    }
    void drawDeck(int model, const mat4&, const mat4&, const mat4&) override
    {
        // A deck's call carries neither layers nor snow, so -1 and 1.0 only fill those fields;
        // m_bDeck is what tells a deck.
        m_aVehicleParts.push_back({model, -1, 1.0f, true});
    }
};

// Its maps are keyed by address, so an answer is found only for the very entity the test or the
// world entered.
class recordingKinds : public silentKinds {
public:
    std::vector<std::string> m_aCalls;
    // Second ends of fences, roads and bridges, as the kinds would keep them.
    std::map<ent::base*, vec3> m_aEnds;
    // The arguments of one applyVariant() call, with the text copied into a string of its own.
    struct variant {
        ent::base* m_pGhost;
        int m_iKind;
        int m_iVariant;
        std::string m_sText;
    };
    std::vector<variant> m_aVariants;
    // The guardhouse comes first and its point second, in the order they were added.
    std::vector<std::pair<ent::base*, ent::base*>> m_aGuardPoints;

    // Answers.
    bool m_bVariantApplies = false;
    // The answer of snapFenceEnd() for both ends alike; m_aCalls tells which end was asked about.
    bool m_bFenceSnaps = false;
    // A field without an entry has no owner: fieldOwner() returns null for it.
    std::map<ent::base*, ent::base*> m_aFieldOwners;
    std::map<ent::base*, chunk_array<vec2>> m_aYards;

    bool applyVariant(ent::base* ghost, int kind, int variant, const str& text) override;
    void startFieldCrop(ent::base*, int crop) override { m_aCalls.push_back("startFieldCrop " + std::to_string(crop)); }
    // Only the fact of the call is kept, not the outline's points.
    void setFieldOutline(ent::base*, const chunk_array<vec3>&) override { m_aCalls.push_back("setFieldOutline"); }
    void finishFieldPlacement(ent::base*) override { m_aCalls.push_back("finishFieldPlacement"); }
    ent::base* fieldOwner(ent::base* field) override;
    void assignField(ent::base*, ent::building*, int kind) override;
    void relocateChickens(ent::base*, ent::building*) override { m_aCalls.push_back("relocateChickens"); }
    void familyArrived(ent::building*) override { m_aCalls.push_back("familyArrived"); }
    bool snapFenceEnd(ent::base*, bool secondEnd) override;
    bool chainEnd(ent::base* chain, vec3& end) override;
    // Writes the map that chainEnd() reads, so the world gets back the end it set last. A test can
    // enter an end there beforehand in the same way.
    void setChainEnd(ent::base* chain, const vec3& end) override { m_aEnds[chain] = end; }
    bool yardCorners(ent::base* owner, chunk_array<vec2>& corners) override;
    void setYardOutline(ent::base*, const chunk_array<vec3>&) override { m_aCalls.push_back("setYardOutline"); }
    void addGuardPoint(ent::base* guardhouse, ent::base* point) override
    {
        m_aGuardPoints.emplace_back(guardhouse, point);
    }
};
