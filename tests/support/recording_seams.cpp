/*
 * Holds the longer methods of the recording doubles. Methods that stand for an action note the
 * call as text, as a struct or as both, while lookups keyed by an entity answer from maps the test
 * filled and note nothing. A lookup without an entry gives null or false and leaves the caller's
 * output argument as it was.
 */
#include "tests/support/recording_seams.h"

#include "core/str.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "ent/livestock_kit.h"
#include "trade/deal.h"

std::vector<std::string> recordingFrontEnd::texts() const
{
    std::vector<std::string> out;
    for (const message& m : m_aMessages) out.push_back(wideToUtf8(m.m_sText).c_str());
    return out;
}

void recordingFrontEnd::postMessage(int kind, const wstr& text, ent::base* target, int town)
{
    // The full message goes into one list and only its kind into the call log, where its order
    // among the other calls can be read.
    m_aMessages.push_back({kind, text, target, town});
    m_aCalls.push_back("postMessage " + std::to_string(kind));
}

void recordingFrontEnd::addToBuildQueue(ent::building* project)
{
    m_aQueued.push_back(project);
    m_aCalls.push_back("addToBuildQueue");
}

void recordingFrontEnd::removeFromBuildQueue(ent::building* project)
{
    m_aUnqueued.push_back(project);
    m_aCalls.push_back("removeFromBuildQueue");
}

void recordingFrontEnd::closeBuildBarCategory()
{
    // Changes the answer too: isBuildBarCategoryOpen() says false from here on, even if the test
    // had set it to true.
    m_bBuildBarCategoryOpen = false;
    m_aCalls.push_back("closeBuildBarCategory");
}

void recordingFrontEnd::showTreePopup(int tree)
{
    m_aTreePopups.push_back(tree);
    m_aCalls.push_back("showTreePopup " + std::to_string(tree));
}

void recordingFrontEnd::setCursor(const char* name)
{
    m_aCursors.emplace_back(name);
    m_aCalls.push_back(std::string("setCursor ") + name);
}

int recordingFrontEnd::contactState(int town)
{
    // A town outside the list, a negative one included, has state 0: with two states set, town 1
    // reads the second and town 2 gives 0.
    return town >= 0 && town < static_cast<int>(m_aContactStates.size()) ? m_aContactStates[town] : 0;
}

void recordingFrontEnd::countDealTrip(deal* d)
{
    m_aCalls.push_back("countDealTrip");
    // The call is logged in any case; the deal's trips advance only when the test asked for it and
    // there is a deal.
    if (m_bCountTrips && d) ++d->m_iTripsDone;
}

std::vector<std::string> recordingAudio::files() const
{
    std::vector<std::string> out;
    for (const sound& s : m_aSounds) out.push_back(s.m_sFile);
    return out;
}

void recordingDraw::drawCitizenBody(ent::citizen&, const citizenDrawPlan&, const mat4&, const mat4&)
{
    m_aCalls.push_back("drawCitizenBody");
}

void recordingDraw::drawHeldPart(int model, int part, const mat4&, const mat4&, const mat4&)
{
    m_aCalls.push_back("drawHeldPart " + std::to_string(model) + " " + std::to_string(part));
}

void recordingDraw::drawAnimal(const ent::agent& a, const ent::animalDraw& plan, const mat4&, const mat4&)
{
    // Animals are kept in their own list alone and leave no entry in m_aCalls.
    m_aAnimals.push_back({&a, plan.m_iModel, plan.m_bSkinned});
}

void recordingDraw::drawPortrait(const ent::portraitRequest& request)
{
    m_aPortraits.push_back(request);
    m_aCalls.push_back("drawPortrait");
}

bool recordingKinds::applyVariant(ent::base* ghost, int kind, int choice, const str& text)
{
    // Noted whether or not the variant is then said to apply.
    m_aVariants.push_back({ghost, kind, choice, text.c_str()});
    return m_bVariantApplies;
}

ent::base* recordingKinds::fieldOwner(ent::base* field)
{
    // Searching with find() keeps a question about an unknown field from adding an entry to the
    // map.
    const auto it = m_aFieldOwners.find(field);
    return it == m_aFieldOwners.end() ? nullptr : it->second;
}

void recordingKinds::assignField(ent::base*, ent::building*, int kind)
{
    m_aCalls.push_back("assignField " + std::to_string(kind));
}

bool recordingKinds::snapFenceEnd(ent::base*, bool secondEnd)
{
    m_aCalls.push_back(secondEnd ? "snapFenceEnd second" : "snapFenceEnd first");
    return m_bFenceSnaps;
}

bool recordingKinds::chainEnd(ent::base* chain, vec3& end)
{
    const auto it = m_aEnds.find(chain);
    if (it == m_aEnds.end()) return false;
    end = it->second;
    return true;
}

bool recordingKinds::yardCorners(ent::base* owner, chunk_array<vec2>& corners)
{
    const auto it = m_aYards.find(owner);
    if (it == m_aYards.end()) return false;
    corners = it->second;
    return true;
}
