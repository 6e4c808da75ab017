
/*
 * Lays out the family tree: the spouses' kin on top, the couple below them, the children at the
 * bottom. Pictures and texts are drawn on every call, while the hand buttons and occupation links
 * become children of the panel only when a spouse who is present has no link yet. The two link
 * pointers therefore mark a panel as built, and they must be null when a new panel is first drawn.
 * Clicks select the person, the home of a relative who lives elsewhere, or a spouse's workplace.
 */
#include "app/ui/ui_text_link.h"
#include "buildings/town/building_base_living.h"
#include "core/number_text.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "hud/hud_drawing.h"
#include "hud/ui_hand_button.h"
#include "world/world_state.h"

namespace ent {

namespace {

const vec3 kTreeBrown{0.484375f, 0.328125f, 0.25f};
const vec3 kAgeGrey{0.1171875f, 0.1171875f, 0.1171875f};
// Opacity of the portrait of somebody who lives elsewhere.
constexpr float kElsewhereOpacity = 0.6f;

float R(float v) { return hud::scaled(v); }

// Empty without a world or when the index lies outside the name list for the person's sex.
wstr firstNameOf(const citizen& c)
{
    if (!gpWorld) return wstr();
    const chunk_array<wstr>& names = c.m_iSex == citizen::MALE ? gpWorld->m_aMaleNames : gpWorld->m_aFemaleNames;
    if (c.m_iFirstName < 0 || c.m_iFirstName >= names.size()) return wstr();
    return names[c.m_iFirstName];
}

// The person, or the home of one who lives elsewhere; nothing for somebody
// who has left the world since the panel was built.
void selectPersonOrHome(citizen* person, bool elsewhere)
{
    // The button keeps a bare pointer that may have outlived its person, so it is looked up among
    // the world's entities before anything is read through it.
    if (!gpWorld || !gpWorld->m_aEnts.contains(person)) return;
    if (elsewhere) {
        if (person->m_pHome) gpWorld->m_seams.frontEnd().selectBuilding(person->m_pHome);
    } else {
        gpWorld->m_seams.frontEnd().selectBuilding(person);
    }
}

// The position is already in scaled panel coordinates, but the size is not and gets scaled here.
// Passing a scaled size would scale it twice.
void addHandButton(uiBox* panel, const vec2& at, float size, citizen* person, bool elsewhere)
{
    auto* button = new uiHandButton(at, hud::scaledSize(size, size));
    button->setOnClick([person, elsewhere](uiBox*) { selectPersonOrHome(person, elsewhere); });
    panel->addChild(button);
}

void centredText(const wstr& text, float centre, float y, const vec3& colour)
{
    // Half the text width to the left of the centre line puts the middle of the text on it.
    hud::text(text, centre - hud::textWidth(text) * 0.5f, y, colour);
}

// One small portrait with its name and age, faded and marked when the
// person lives elsewhere.
void drawSmallPerson(uiBox* panel, citizen* person, const vec2& at, float centre, bool elsewhere, bool create)
{
    // The caller passes the portrait's left edge and its centre separately. They must stay 15
    // units apart, half the portrait's width, or the name and age shift away from the picture.
    person->drawPortraitButton(at, hud::scaledSize(30, 30), false, false, elsewhere ? kElsewhereOpacity : 1.0f);
    if (elsewhere) hud::image(hud::texture("ui_icon_home_40.png"), at, hud::scaledSize(15, 15));
    if (create) addHandButton(panel, at, 30, person, elsewhere);
    centredText(firstNameOf(*person), centre, at.y + R(30), hud::kBlack);
    centredText(formatAge(person->m_flAge, false, false), centre, at.y + R(42), kAgeGrey);
}

// The spouse's kin living here, then his or her parents' family's couple.
chunk_array<citizen*> kinOf(const chunk_array<citizen*>& siblings, const chunk_array<citizen*>& parents,
                            const citizen* spouse)
{
    // The order here is the order on screen, counted outwards from the couple. A parent found in
    // both sources is added once, and null parents are dropped because drawSmallPerson reads
    // through each pointer.
    chunk_array<citizen*> out = siblings;
    for (citizen* p : parents)
        if (p && !out.contains(p)) out.push(p);
    if (spouse && spouse->m_pParentFamily)
        for (citizen* p : {spouse->m_pParentFamily->m_pHusband, spouse->m_pParentFamily->m_pWife})
            if (p && !out.contains(p)) out.push(p);
    return out;
}

uiTextLink* makeOccupationLink(uiBox* panel, const vec2& at, bool rightAligned)
{
    auto* link = new uiTextLink(at, hud::scaledSize(200, 16));
    link->m_bRightAligned = rightAligned;
    link->m_vLinkColor = hud::kBlack;
    link->m_vHoverColor = kTreeBrown;
    panel->addChild(link);
    return link;
}

} // namespace

void building_base_living::drawFamilyTree(uiBox* panel)
{
    if (!m_pFamily || !panel) return;
    family& f = *m_pFamily;
    const float x = panel->m_vPosition.x;
    const float y = panel->m_vPosition.y;
    // Everything hangs on this vertical centre line: the husband's side runs to the left, the
    // wife's to the right.
    const float A = x + panel->m_vSize.x * 0.5f;
    float B = y + R(150);
    // Settled once before drawing. The couple's blocks below set the links, yet the children drawn
    // after them still need the same answer to get their buttons.
    const bool create = (f.m_pHusband && !m_pHusbandLink) || (f.m_pWife && !m_pWifeLink);

    const chunk_array<citizen*> husbandKin = kinOf(f.m_aHusbandSiblings, f.m_aHusbandParents, f.m_pHusband);
    const chunk_array<citizen*> wifeKin = kinOf(f.m_aWifeSiblings, f.m_aWifeParents, f.m_pWife);
    // Kin found only through a spouse's parent family are in neither list, and so are shown as
    // living elsewhere.
    const auto livesHere = [](const chunk_array<citizen*>& siblings, const chunk_array<citizen*>& parents, citizen* c) {
        return siblings.contains(c) || parents.contains(c);
    };
    // Each further relative stands 65 units further left, with the text centre at 35, 100, 165 and
    // so on from the middle. The first gets an upright line, the others a piece that reaches back
    // to the one before.
    for (int i = 0; i < husbandKin.size(); ++i) {
        if (i == 0)
            hud::image(hud::texture("ui_family_tree_2.png"), vec2(A - R(35), B + R(59)), hud::scaledSize(2.5f, 28.5f));
        else
            hud::image(hud::texture("ui_family_tree_1.png"), vec2(A - R(65.0f * i + 34), B + R(59)),
                       hud::scaledSize(64.5f, 15));
        const bool away = !livesHere(f.m_aHusbandSiblings, f.m_aHusbandParents, husbandKin[i]);
        drawSmallPerson(panel, husbandKin[i], vec2(A - R(65.0f * i + 50), B), A - R(65.0f * i + 35), away, create);
    }
    // Mirror of the husband's side: portraits start at 20, 85 and so on to the right, with text
    // centres again at 35, 100 and so on.
    for (int i = 0; i < wifeKin.size(); ++i) {
        if (i == 0)
            hud::image(hud::texture("ui_family_tree_2.png"), vec2(A + R(35), B + R(59)), hud::scaledSize(2.5f, 28.5f));
        else
            hud::image(hud::texture("ui_family_tree_1inv.png"), vec2(A + R(36 + 65.0f * (i - 1)), B + R(59)),
                       hud::scaledSize(64.5f, 15));
        const bool away = !livesHere(f.m_aWifeSiblings, f.m_aWifeParents, wifeKin[i]);
        drawSmallPerson(panel, wifeKin[i], vec2(A + R(65.0f * i + 20), B), A + R(65.0f * i + 35), away, create);
    }
    // Without kin the couple moves up into the empty row.
    if (!husbandKin.isEmpty() || !wifeKin.isEmpty()) B += R(90);

    // Children at home come first, then those who moved out; n counts both.
    chunk_array<citizen*> children = f.m_aChildren;
    children.append(f.m_aChildrenMovedOut);
    const int n = children.size();
    // The upright line starts 30 below the couple's top and is 47 long, so it ends at 77, where
    // the crossbar starts.
    if (n > 0)
        hud::image(hud::texture("ui_family_tree_3.png"), vec2(A - R(3.25f), B + R(30)), hud::scaledSize(7.5f, 47));
    // The crossbar runs from the centre of the first child to that of the last, so an only child
    // needs none.
    if (n > 1)
        hud::image(hud::texture("ui_family_tree_5.png"), vec2(A - (n - 1) * R(65) / 2, B + R(77)),
                   vec2((n - 1) * R(65), R(2.5f)));

    if (citizen* husband = f.m_pHusband) {
        const vec2 at(A - R(61), B);
        husband->drawPortraitButton(at, hud::scaledSize(56, 56), false, false, 1.0f);
        if (create) {
            addHandButton(panel, at, 56, husband, false);
            m_pHusbandLink = makeOccupationLink(panel, vec2(A - R(66), B + R(35)), true);
        }
        // The husband's texts end at a fixed line left of his portrait, so their width is
        // subtracted; the wife's simply start right of hers.
        const wstr name = firstNameOf(*husband);
        hud::text(name, A - R(66) - hud::textWidth(name), B + R(5), hud::kBlack);
        const wstr age = formatAge(husband->m_flAge, false, false);
        hud::text(age, A - R(66) - hud::textWidth(age), B + R(20), kAgeGrey);
    }
    if (citizen* wife = f.m_pWife) {
        const vec2 at(A + R(5.5f), B);
        wife->drawPortraitButton(at, hud::scaledSize(56, 56), false, false, 1.0f);
        if (create) {
            addHandButton(panel, at, 56, wife, false);
            m_pWifeLink = makeOccupationLink(panel, vec2(A + R(66), B + R(35)), false);
        }
        hud::text(firstNameOf(*wife), A + R(66), B + R(5), hud::kBlack);
        hud::text(formatAge(wife->m_flAge, false, false), A + R(66), B + R(20), kAgeGrey);
    }
    // Runs on every draw, after the blocks that may have just made the links, so the occupation
    // shown stays current.
    updateOccupationLink(m_pHusbandLink, f.m_pHusband, true);
    updateOccupationLink(m_pWifeLink, f.m_pWife, false);

    const float Q = B + R(90);
    // Centres n portraits of 30 with gaps of 35. For three children the row is 160 wide and starts
    // 80 left of the middle; their centres lie at -65, 0 and 65, just where the crossbar runs.
    const float X0 = A - ((n - 1) * R(35) + n * R(30)) / 2;
    for (int i = 0; i < n; ++i) {
        const float Xi = X0 + i * R(65);
        hud::image(hud::texture("ui_family_tree_4.png"), vec2(Xi + R(13.75f), Q - R(13)), hud::scaledSize(2.5f, 13));
        // Only children can have moved out; the couple is always drawn at full opacity.
        const bool away = f.m_aChildrenMovedOut.contains(children[i]);
        drawSmallPerson(panel, children[i], vec2(Xi, Q), Xi + R(15), away, create);
    }
}

// Does nothing when the spouse or the link is missing.
void building_base_living::updateOccupationLink(uiTextLink* link, citizen* spouse, bool husband)
{
    if (!link || !spouse) return;
    wstr text;
    link->setText(spouse->getOccupationText(text));
    link->m_bInactive = spouse->m_pWorkplace == nullptr;
    // The handler is set once, while the text and the inactive state above are renewed on each
    // call.
    if (link->m_fnOnClick) return;
    // Looked up at the click, so the link follows a spouse who is hired or
    // dismissed while the panel stays open.
    link->setOnClick([this, husband](uiBox*) {
        citizen* who = !m_pFamily ? nullptr : husband ? m_pFamily->m_pHusband : m_pFamily->m_pWife;
        if (who && who->m_pWorkplace && gpWorld) gpWorld->m_seams.frontEnd().selectBuilding(who->m_pWorkplace);
    });
}

} // namespace ent
