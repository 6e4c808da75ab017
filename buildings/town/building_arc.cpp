/*
 * Shows a street arch whose model stem determines its type name, model file and pillar spacing.
 * The stem is saved and the model part is rebuilt from it, so init has to follow load; run
 * earlier, it would settle on the default stem and add that model instead.
 */
#include "buildings/town/building_arc.h"

#include "buildings/town/town_kit.h"
#include "core/archive.h"
#include "core/log.h"

namespace ent {

namespace {

const char* const DEFAULT_STEM = "arc01";

} // namespace

void building_arc::setTypeName() { m_sTypeName = str("building_arc-") + m_sVariant; }

void building_arc::addPart(const str& modelFile)
{
    townKit::addPart(*this, modelFile.c_str(), nullptr);
    // Drops the four characters of the extension: "arc03.tst" has nine, so the first five,
    // "arc03", remain.
    const int stem = modelFile.length() > 4 ? modelFile.length() - 4 : 0;
    m_sVariant = modelFile.left(stem);
    m_bNoConstruction = true;
    m_bShowHiring = false;
    m_bNoStorage = true;
}

void building_arc::init()
{
    if (m_sVariant.isEmpty()) m_sVariant = str(DEFAULT_STEM);
    // A part added beforehand through addPart is kept, so the arch never gets a second model here.
    if (m_aParts.isEmpty()) addPart(m_sVariant + str(".tst"));
}

void building_arc::save(archive& ar)
{
    building::save(ar);
    ar.writeString(m_sVariant);
}

void building_arc::load(archive& ar)
{
    building::load(ar);
    ar.readString(m_sVariant);
    // An arch without a stem could never be saved again.
    if (m_sVariant.isEmpty()) {
        logLine("WARNING: arch at %.1f %.1f has no model stem, shown as %s", m_vPos.x, m_vPos.z, DEFAULT_STEM);
        m_sVariant = str(DEFAULT_STEM);
    }
}

float building_arc::pillarHalfWidth(const str& stem)
{
    // The result is half the spacing, so 40 puts the pillars 80 apart; a stem not named here gets
    // 20.
    if (stem == "arc01") return 40.0f;
    if (stem == "arc03") return 34.0f;
    return 20.0f;
}

void building_arc::startConstruction()
{
    const float half = pillarHalfWidth(m_sVariant);
    // The area is just two points, one on either side along the arch's local x axis, turned into
    // world space. They are pushed before the base call so that it already finds them.
    m_aAreaPolygon.push(m_matWorld.transformPoint(vec3(half, 0.0f, 0.0f)));
    m_aAreaPolygon.push(m_matWorld.transformPoint(vec3(-half, 0.0f, 0.0f)));
    building::startConstruction();
}

} // namespace ent
