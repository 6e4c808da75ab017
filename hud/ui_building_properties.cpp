/*
 * Fills and drives the side panel for one building. setBuilding takes down the old child controls,
 * and build adds those that suit the new building's state and type, so a change of state is shown
 * by calling setBuilding again with the same building. Resource icons are no children: they sit in
 * a reused pool that refillIcons fills on each draw. Option dialogs live in the main frame, and
 * m_pOptionDialog only tracks the current one. The building's m_aflPanelLayout gives the heights
 * of the sections: 0 icons, 1 manager or counselors, 2 status, 3 workers, 4 limits.
 */
#include "hud/ui_building_properties.h"

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_easing.h"
#include "app/ui/ui_modal_dialog.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/building.h"
#include "buildings/catalogue.h"
#include "core/number_text.h"
#include "ent/citizen.h"
#include "hud/hud_drawing.h"
#include "hud/ui_confirmation.h"
#include "hud/ui_hire_options.h"
#include "hud/ui_move_resource_options.h"
#include "hud/ui_resource_icon.h"
#include "hud/ui_supply_options.h"
#include "hud/ui_vacancy_list.h"
#include "menus/ui_help_dialog.h"
#include "world/map_view.h"
#include "world/spatial_lookups.h"

#include <algorithm>
#include <cmath>

namespace {

const vec3 kTitleColour{0.484375f, 0.328125f, 0.25f};
const vec3 kStatusColour{0.3125f, 0.12890625f, 0.05859375f};
const float kWidth = 418.0f;
const int kHeaderPatterns = 8;
const char* const kHeaderImages[kHeaderPatterns] = {
    "ui_header_pattern_1.png", "ui_header_pattern_2.png", "ui_header_pattern_3.png", "ui_header_pattern_4.png",
    "ui_header_pattern_5.png", "ui_header_pattern_6.png", "ui_header_pattern_7.png", "ui_header_pattern_8.png"};

using ent::building;

bool isActive(const building& b) { return b.m_eState == building::ACTIVE; }
bool isSite(const building& b) { return b.m_eState == building::CONSTRUCTION; }

bool isTypeOneOf(const building& b, std::initializer_list<const char*> names)
{
    const str type = b.getTypeName();
    for (const char* name : names)
        if (type == name) return true;
    return false;
}

// Resource stacks, felling and planting sites: no arrows, no demolishing.
bool isSiteOfTrees(const building& b)
{
    return isTypeOneOf(b, {"building_resource", "building_tree_harvest", "building_tree_plant"});
}

bool graveHoldsBurial(const building& b) { return b.getTypeName() == "building_grave" && b.m_pFamily != nullptr; }

// Camp buildings, graves with a family, tree and resource sites and sites already fading out get
// no demolish button, nor does a building that forbids it itself.
bool showsDemolish(const building& b)
{
    if (b.m_bNoDemolish || isTypeOneOf(b, {"building_camp_center", "building_camp_storage", "building_tent"}))
        return false;
    if (graveHoldsBurial(b) || isSiteOfTrees(b) || b.m_eState == building::FADE_OUT_SITE) return false;
    return true;
}

float stockOf(const building& b) { return b.getTotalResourceAmount(true, true, false); }

void setTip(uiBox* box, const char* title) { box->setTooltip(hud::tr(title), wstr()); }

uiButton80* actionButton(const char* image, const char* tooltip)
{
    auto* button = new uiButton80(vec2(0, 0));
    button->m_iIcon = hud::texture(image);
    setTip(button, tooltip);
    return button;
}

// Used both when the button is made and after each click, because pausing does not rebuild the
// panel.
void setPauseLook(uiButton80& button, const building& b)
{
    button.m_iIcon = hud::texture(b.m_bPaused ? "ui_button_80_continue.png" : "ui_button_80_pause.png");
    setTip(&button, b.m_bPaused ? "Continue" : "Pause");
}

wstr managerLabel(const building& b)
{
    // An empty post counts as not a woman and so gets the plain label.
    const bool woman = b.m_pManager && !b.m_pManager->isMale();
    if (b.isRada() || b.getTypeName() == "building_camp_center")
        return woman ? hud::tr("Mayor:", "female@") : hud::tr("Mayor:");
    if (b.isChurch()) return hud::tr("Priest:");
    if (b.getTypeName() == "building_primary_school")
        return woman ? hud::tr("Teacher:", "female@") : hud::tr("Teacher:");
    return woman ? hud::tr("Manager:", "female@") : hud::tr("Manager:");
}

} // namespace

// Adds up the free piles of one type: free piles of 30 and 20 give 50. One unlimited pile decides
// the result at once, since UNLIMITED is a marker and not an amount to add to.
float freeStockOf(const building& b, int type)
{
    float sum = 0.0f;
    for (const ent::resource& r : b.m_aResources) {
        if (r.m_eType != type || !r.isFree()) continue;
        if (r.m_flAmount == ent::resource::UNLIMITED) return ent::resource::UNLIMITED;
        sum += r.m_flAmount;
    }
    return sum;
}

uiBuildingProperties::uiBuildingProperties(const vec2& position, const vec2& size) : uiBox(position, size)
{
    m_iBackgroundTexture =
        hud::texture(hud::scale() <= 1.0f ? "ui_building_properties_1080.png" : "ui_building_properties_4k.png");
    m_bNoAutoScrollBars = true;
    m_vTargetPosition = position;
    // The base version is called so that the panel just starts hidden; its own setVisible would
    // also start a slide.
    uiBox::setVisible(false);
}

uiBuildingProperties::~uiBuildingProperties()
{
    // A dialog still open in the root box outlives the panel: it must not
    // report its end to it.
    if (m_pOptionDialog) m_pOptionDialog->m_fnOnDestroy = nullptr;
    // The pool owns its icons, and since they are not children nothing else here deletes them.
    for (uiResourceIcon* icon : m_aIcons) delete icon;
}

// Flush with the right edge: at scale 1 on a screen 1920 wide this is 1920 - 418 = 1502.
float uiBuildingProperties::shownX() { return hud::screenWidth() - hud::scaled(kWidth); }

vec2 uiBuildingProperties::at(float x, float y) const
{
    return vec2(m_vPosition.x + hud::scaled(x), m_vPosition.y + hud::scaled(y));
}

// Tracks the dialog without owning it. The callback clears the pointer only while it still names
// this dialog, so an older one destroyed late cannot wipe out a newer one.
void uiBuildingProperties::keepDialog(uiModalDialog* dialog)
{
    m_pOptionDialog = dialog;
    if (dialog)
        dialog->setOnDestroy([this, dialog](uiBox*) {
            if (m_pOptionDialog == dialog) m_pOptionDialog = nullptr;
        });
}

// Takes over the dialog: it goes to the main frame, or is deleted here when there is none, so the
// caller must not use it afterwards.
void uiBuildingProperties::openOptionDialog(uiModalDialog* dialog, const uiBox& button, float leftShift)
{
    if (!gpMorvena || !gpMorvena->getMainFrame()) {
        delete dialog;
        return;
    }
    // The dialog's bottom edge lands 40 units below the button's top and its left edge leftShift
    // units left of the same point. At scale 1, a button at (1800, 900), a dialog 100 high and a
    // shift of 195 give (1645, 840).
    const vec2 corner(button.m_vPosition.x + hud::scaled(40) - hud::scaled(leftShift),
                      button.m_vPosition.y + hud::scaled(40) - dialog->getSize().y);
    dialog->setPosition(corner);
    gpMorvena->getMainFrame()->addChild(dialog);
    dialog->setVisible(true);
    keepDialog(dialog);
}

void uiBuildingProperties::closeDialog()
{
    if (m_pOptionDialog) m_pOptionDialog->setVisible(false);
    m_pOptionDialog = nullptr;
}

void uiBuildingProperties::setBuilding(ent::building* b, const bool& force)
{
    // The old building hears of the closing when another one or none replaces it, but not on a
    // plain rebuild of the same one unless forced.
    if (m_pBuilding && (b != m_pBuilding || force)) m_pBuilding->onInfoPanelClosed(this, force);
    if (m_pBuilding && b && b != m_pBuilding) {
        m_bSliding = true;
        m_vTargetPosition.x = shownX();
        // If the panel was on screen, its background goes on as a separate picture from
        // m_flOldPanelX, while the panel itself restarts just beyond the right edge with the new
        // building.
        if (m_vPosition.x < hud::screenWidth() - 10.0f) {
            m_bOldPanelSliding = true;
            m_flOldPanelX = shownX();
        }
        uiBox::setPosition(vec2(hud::screenWidth() + 1.0f, m_vPosition.y));
    }
    m_pBuilding = b;
    while (!m_aChildren.isEmpty()) hud::deleteBox(m_aChildren[m_aChildren.size() - 1]);
    m_iIconCount = 0;
    // These pointed at children that are now gone, so they are cleared before build sets the ones
    // the new building needs.
    m_pManagerIcon = nullptr;
    m_pWorkerList = m_pLaborerList = m_pCounselorList = nullptr;
    m_pPrevButton = m_pNextButton = nullptr;
    if (!b) {
        closeDialog();
        return;
    }
    build();
}

void uiBuildingProperties::build()
{
    building& b = *m_pBuilding;
    // Besides active buildings, dwellings under construction already fill their own part of the
    // panel, unless they are being demolished.
    if (isActive(b) || (isSite(b) && !b.m_bDemolishing && b.isBaseLiving())) b.fillInfoPanel(this);
    // followBuilding compares against this to notice that a site has become active.
    m_eLastState = b.m_eState;
    addTitleArrows();
    addLimits();
    addCopyButton();
    addActionButtons();
    addWorkerLists();
    addManagerPlace();
    addHelpButton();
}

void uiBuildingProperties::addTitleArrows()
{
    building& b = *m_pBuilding;
    if (!isActive(b) || b.isGrainField() || isSiteOfTrees(b)) return;
    const str type = b.getTypeName();
    const int n = countBuildingsOfType(type);
    const float tw = hud::textWidth(getCatalogueTitle(type), hud::TITLE_FONT);
    const float middle = m_vPosition.x + m_vSize.x * 0.5f;
    const float y = m_vPosition.y + hud::scaled(48);
    // Both arrows leave 20 units to the title: the left one starts 35 before it and is 15 wide,
    // the right one starts 20 after it. The click handler keeps the type and step by value and
    // needs neither the panel nor the building.
    const auto arrow = [&](float x, const char* side, int step, const char* tooltip) {
        auto* button = new uiButton(vec2(x, y), hud::scaledSize(15, 18), wstr());
        const str base = str("ui_arrow_") + side;
        button->setTexture(hud::texture(base + ".png"));
        button->setHoverTexture(hud::texture(base + "_hover.png"));
        button->setPressedTexture(hud::texture(base + "_pressed.png"));
        button->m_bEnabled = n > 1;
        setTip(button, n == 1 ? "No more buildings of this type" : tooltip);
        button->setOnClick([type, step](uiBox*) {
            if (gpMap) gpMap->selectNextBuildingOfType(step, type);
        });
        addChild(button);
        return button;
    };
    m_pPrevButton = arrow(middle - tw * 0.5f - hud::scaled(35), "left", -1, "Previous building");
    m_pNextButton = arrow(middle + tw * 0.5f + hud::scaled(20), "right", 1, "Next building");
}

void uiBuildingProperties::addLimits()
{
    building& b = *m_pBuilding;
    if (!isActive(b) || b.m_aStockLimits.isEmpty()) return;
    const float L = b.m_aflPanelLayout[4];
    addChild(new uiStatic(at(40, L), hud::scaledSize(200, 20), hud::tr("Production limits:"), false));
    for (int i = 0; i < b.m_aStockLimits.size(); ++i) {
        // Rows are 21 units apart below the heading: with L at 200 they lie at 220, 241 and 262.
        const float row = L + 20 + 21 * static_cast<float>(i);
        // Without its range a limit reaches as far as it is now.
        const ent::resource range = i < b.m_aStockLimitRanges.size() ? b.m_aStockLimitRanges[i] : b.m_aStockLimits[i];
        auto* label = new uiStatic(at(45, row), hud::scaledSize(100, 20), ent::resource::getName(range), false);
        label->m_vColor = hud::kBlack;
        addChild(label);
        // The slider runs from 0 to 1 and this is the amount at its right end. It is at least 1,
        // so the division below cannot be by zero. With a range of 200, a limit of 50 puts the
        // slider at 0.25.
        const float scale = std::max(1.0f, range.m_flAmount);
        auto* slider = new uiSliderBar(at(140, row), hud::scaledSize(200, 20));
        slider->m_bShowLabel = true;
        slider->m_flLabelScale = scale;
        slider->setValue(std::clamp(b.m_aStockLimits[i].m_flAmount / scale, 0.0f, 1.0f));
        ent::building* owner = &b;
        // The callbacks keep the index and not a reference to the limit, and test it again each
        // time in case the list has become shorter. The amount is rounded to whole units: 0.333 of
        // 200 is stored as 67.
        slider->setOnValueChange([owner, i, scale](uiBox*, const float& value) {
            if (i < owner->m_aStockLimits.size()) owner->m_aStockLimits[i].m_flAmount = std::round(scale * value);
        });
        addChild(slider);
        auto* indicator = new uiBox(at(345, row), hud::scaledSize(20, 20));
        indicator->m_iTexture = hud::texture("ui_building_properties_limit.png");
        setTip(indicator, "Reached the limit");
        indicator->setOnUpdate([owner, i](uiBox* box) {
            if (i >= owner->m_aStockLimits.size()) return;
            const ent::resource& limit = owner->m_aStockLimits[i];
            // Compared on every update, so the mark follows the stock as well as the slider.
            box->m_bVisible = freeStockOf(*owner, limit.m_eType) >= limit.m_flAmount;
        });
        addChild(indicator);
    }
}

void uiBuildingProperties::addCopyButton()
{
    building& b = *m_pBuilding;
    if (!isActive(b) || !b.isGranary()) return;
    auto* copy = new uiButton40(at(40, 90));
    copy->m_iIcon = hud::texture("ui_button_40_copy.png");
    setTip(copy, "Copy resource list to another granary");
    ent::building* granary = &b;
    // The click copies nothing yet: it stores this granary as the source and asks the player to
    // pick the target.
    copy->setOnClick([granary](uiBox*) {
        if (!gpMap) return;
        gpMap->m_pDestinationSource = granary;
        gpMap->m_sPrompt = hud::tr("Click on another granary to copy settings to it");
    });
    addChild(copy);
}

void uiBuildingProperties::addActionButtons()
{
    building& b = *m_pBuilding;
    const bool active = isActive(b);
    const float stock = stockOf(b);
    const float bottom = m_vPosition.y + m_vSize.y - hud::scaled(70);
    // d is the distance from the panel's right edge to the button's left edge. Each action has its
    // own fixed distance, so a button that is left out leaves a gap and the others do not move.
    const auto place = [&](uiButton80* button, float d) {
        button->setPosition(vec2(m_vPosition.x + m_vSize.x - hud::scaled(d), bottom));
        addChild(button);
        return button;
    };
    if (active && !b.m_bNoStorage && !b.isBaseLiving() && stock > 0.0f) {
        for (const bool byWagon : {false, true}) {
            uiButton80* move = byWagon ? actionButton("ui_button_80_move_by_wagon.png", "Move resources by wagon")
                                       : actionButton("ui_button_80_move_by_cart.png", "Move resources by cart");
            // The building is read from the panel at the click, and without one no dialog is made.
            place(move, byWagon ? 345 : 390)->setOnClick([this, byWagon](uiBox* clicked) {
                if (m_pBuilding)
                    openOptionDialog(
                        new uiMoveResourceOptions(vec2(0, 0), hud::scaledSize(360, 100), m_pBuilding, byWagon),
                        *clicked, 195);
            });
        }
    }
    if (active && b.m_bCanEmpty && (b.m_bEmptying || stock > 0.0f)) {
        uiButton80* empty = b.m_bEmptying ? actionButton("ui_button_80_stop_empty.png", "Stop emptying")
                                          : actionButton("ui_button_80_empty.png", "Make empty");
        place(empty, 300)->setOnClick([this](uiBox* clicked) {
            ent::building* shown = m_pBuilding;
            if (!shown) return;
            // Stopping needs no confirmation, while starting does. setBuilding takes down all
            // children, the clicked button among them, and puts up the one for the new state, so
            // nothing may follow it here.
            if (shown->m_bEmptying) {
                shown->toggleEmptyStorage();
                setBuilding(shown, false);
                return;
            }
            keepDialog(openConfirmation(clicked->m_vPosition,
                                        hud::tr("Move all resources to closest possible storage (before demolishing)"),
                                        hud::tr("Really make empty"), hud::tr("Cancel"), [this, shown] {
                                            // The panel may show another building by the time the
                                            // player confirms; the order is then dropped and not
                                            // applied to either.
                                            if (m_pBuilding != shown) return;
                                            shown->toggleEmptyStorage();
                                            setBuilding(shown, false);
                                        }));
        });
    }
    if (active && b.m_bCanEmpty && b.hasContents()) {
        place(actionButton("ui_button_80_destroy_resources.png", "Destroy resources"), 255)
            ->setOnClick([this](uiBox* clicked) {
                ent::building* shown = m_pBuilding;
                if (!shown) return;
                keepDialog(openConfirmation(
                    clicked->m_vPosition,
                    hud::tr("This will destroy all resources stored in this building (except reserved)"),
                    hud::tr("Really destroy"), hud::tr("Cancel"), [this, shown] {
                        // The same guard as for emptying: only the building the question was asked
                        // about may lose its stock, and only while it is still shown.
                        if (m_pBuilding != shown) return;
                        shown->clearResources(true);
                        setBuilding(shown, false);
                    }));
            });
    }
    if (active && (b.m_bHasTransportOptions || b.getTypeName() == "building_forestry"))
        place(actionButton("ui_button_80_recourse_supply.png", "Resource supply"), 205)
            ->setOnClick([this](uiBox* clicked) {
                if (m_pBuilding)
                    openOptionDialog(new uiSupplyOptions(vec2(0, 0), hud::scaledSize(280, 140), m_pBuilding), *clicked,
                                     130);
            });
    if (active && (b.m_bShowHiring || b.m_iMaxWorkers > 0))
        place(actionButton("ui_button_80_hire_options.png", "Hire options"), 160)->setOnClick([this](uiBox* clicked) {
            if (m_pBuilding)
                openOptionDialog(new uiHireOptions(vec2(0, 0), hud::scaledSize(220, 140), m_pBuilding), *clicked, 195);
        });
    if (showsDemolish(b)) {
        const bool undo = b.m_bDemolishing && (isSite(b) || b.m_eState == building::CLEARING_TREES);
        uiButton80* demolish = undo ? actionButton("ui_button_80_demolish_cancel.png", "Undo")
                                    : actionButton("ui_button_80_demolish.png", "Demolish");
        ent::building* shown = &b;
        // Whether to start or cancel is decided by the building's state at the click, not by the
        // state it had when the button was made.
        place(demolish, 70)->setOnClick([shown](uiBox*) {
            if (shown->m_bDemolishing)
                shown->cancelDemolish();
            else
                shown->startDemolish();
        });
    }
    if (isSite(b)) {
        uiButton80* pause = actionButton("ui_button_80_pause.png", "Pause");
        setPauseLook(*pause, b);
        ent::building* shown = &b;
        place(pause, 115)->setOnClick([shown, pause](uiBox*) {
            shown->togglePauseConstruction();
            setPauseLook(*pause, *shown);
        });
    }
}

void uiBuildingProperties::addWorkerLists()
{
    building& b = *m_pBuilding;
    const float x = m_vPosition.x + hud::scaled(38);
    const vec2 listSize = hud::scaledSize(340, 50);
    // The named types get worker lists even when their m_iMaxWorkers is 0.
    const bool jobs = b.m_iMaxWorkers > 0 || isTypeOneOf(b, {"building_hay_dryer", "building_charcoal_pile",
                                                             "building_lime_kiln", "building_cart_parking"});
    const float lowY = m_vPosition.y + m_vSize.y - hud::scaled(190);
    // Three cases exclude each other: a workplace shows its own workers and laborers, the rada or
    // camp center shows the builders of the construction department, and the rest can only show
    // builders working on the building itself.
    if (isActive(b) && !b.isRada() && jobs) {
        const int kind =
            b.getTypeName() == "building_construction_office" ? uiVacancyList::BUILDERS : uiVacancyList::WORKERS;
        // The laborers' list starts 60 units lower; with lists 50 high that leaves a gap of 10.
        const float workersY = b.m_aflPanelLayout[3];
        m_pWorkerList = new uiVacancyList(vec2(x, m_vPosition.y + hud::scaled(workersY)), listSize, &b, kind);
        addChild(m_pWorkerList);
        m_pLaborerList = new uiVacancyList(vec2(x, m_vPosition.y + hud::scaled(workersY + 60)), listSize, &b,
                                           uiVacancyList::LABORERS);
        addChild(m_pLaborerList);
    } else if (isActive(b) && (b.isRada() || b.getTypeName() == "building_camp_center")) {
        if (ent::building* department = gpMap ? gpMap->getConstructionDepartment() : nullptr) {
            m_pWorkerList = new uiVacancyList(vec2(x, lowY), listSize, department, uiVacancyList::BUILDERS);
            addChild(m_pWorkerList);
        }
    } else {
        ent::building* project = gpMap ? gpMap->getNextProject(false, false) : nullptr;
        // Builders are listed for the next project in line. With no next project at all, a site
        // still gets the list, but other buildings do not.
        if (project == &b || (!project && isSite(b))) {
            m_pWorkerList = new uiVacancyList(vec2(x, lowY), listSize, &b, uiVacancyList::BUILDERS);
            addChild(m_pWorkerList);
        }
    }
    // Separate from the chain above, so a rada has its counselors in addition to the builders.
    if (isActive(b) && b.isRada()) {
        m_pCounselorList = new uiVacancyList(vec2(x, m_vPosition.y + hud::scaled(b.m_aflPanelLayout[1] + 15)), listSize,
                                             &b, uiVacancyList::COUNSELORS);
        addChild(m_pCounselorList);
    }
}

void uiBuildingProperties::addManagerPlace()
{
    building& b = *m_pBuilding;
    if (!b.m_bHasManager || !isActive(b)) return;
    const float x = m_vPosition.x + m_vSize.x - hud::scaled(90);
    const float managerY = b.m_aflPanelLayout[1];
    addChild(new uiStatic(vec2(x, m_vPosition.y + hud::scaled(managerY - 1)), hud::scaledSize(60, 20), managerLabel(b),
                          false));
    m_pManagerIcon =
        new uiWorkerIcon(vec2(x, m_vPosition.y + hud::scaled(managerY + 15)), hud::scaledSize(50, 50), &b, -1);
    // Marks the icon as the manager's place, as opposed to the places in the vacancy lists.
    m_pManagerIcon->m_bManagerPlace = true;
    m_pManagerIcon->setWorker(b.m_pManager);
    addChild(m_pManagerIcon);
}

void uiBuildingProperties::addHelpButton()
{
    const str type = m_pBuilding->getTypeName();
    if (getCatalogueHelpText(type).isEmpty()) return;
    // Centred in the panel: 178.75 plus half of 60.5 is 209, half of the 418 width.
    auto* help = new uiHelpButton(at(178.75f, 75), hud::scaledSize(60.5f, 23.5f), wstr());
    help->m_flAnimation = 0.5f;
    setTip(help, "Help");
    help->setOnClick([type](uiBox*) { uiHelpDialog::openForBuilding(type); });
    addChild(help);
}

void uiBuildingProperties::setVisible(bool visible)
{
    // draw goes on while this is set, so a panel being hidden stays in the picture until it has
    // slid out.
    m_bSliding = true;
    m_vTargetPosition.x = visible ? shownX() : hud::screenWidth() + 1.0f;
    if (!visible) closeDialog();
    m_pOptionDialog = nullptr;
    uiBox::setVisible(visible);
}

void uiBuildingProperties::update()
{
    if (m_vPosition.x != m_vTargetPosition.x) {
        float x = m_vPosition.x;
        easeTowardsOnFrame(x, m_vTargetPosition.x, 10.0f);
        // The last half pixel is closed in one step, because the slide counts as ended only when
        // both positions are exactly equal.
        if (std::fabs(x - m_vTargetPosition.x) < 0.5f) x = m_vTargetPosition.x;
        // Kept and written back after the move, so that setPosition cannot change where the panel
        // is heading.
        const float target = m_vTargetPosition.x;
        uiBox::setPosition(vec2(x, m_vPosition.y));
        m_vTargetPosition.x = target;
    }
    if (m_vPosition.x == m_vTargetPosition.x) m_bSliding = false;
    if (m_bOldPanelSliding) {
        easeTowardsOnFrame(m_flOldPanelX, hud::screenWidth() + 1.0f, 10.0f);
        if (m_flOldPanelX >= hud::screenWidth() + 1.0f) m_bOldPanelSliding = false;
    }
    if (m_pBuilding) uiBox::update();
}

// Sums the piles of each type into one icon. Piles of 10, 5 reserved and 3 incoming give an amount
// of 15, of which 5 are reserved, and 3 awaited: reserved goods count in the amount, incoming ones
// do not.
void uiBuildingProperties::refillIcons()
{
    m_iIconCount = 0;
    if (!m_pBuilding) return;
    // Refilled in place: one icon per resource in the order it first occurs.
    for (const ent::resource& r : m_pBuilding->m_aResources) {
        uiResourceIcon* icon = nullptr;
        for (int i = 0; i < m_iIconCount && !icon; ++i)
            if (m_aIcons[i]->m_resource.m_eType == r.m_eType) icon = m_aIcons[i];
        if (!icon) {
            // The pool only grows. Icons from m_iIconCount on are left from a fuller stock and
            // must not be drawn or hit.
            if (m_iIconCount == m_aIcons.size()) m_aIcons.push(new uiResourceIcon(vec2(0, 0), vec2(0, 0)));
            icon = m_aIcons[m_iIconCount++];
            // Copied for its type; the amount and flags of this first pile are reset, because the
            // code below adds it like the others.
            icon->m_resource = r;
            icon->m_resource.m_flAmount = 0.0f;
            icon->m_resource.m_bIncoming = false;
            icon->m_resource.m_bReserved = false;
            icon->m_flReserved = icon->m_flAwaiting = 0.0f;
        }
        if (r.m_bIncoming) {
            icon->m_flAwaiting += r.m_flAmount;
            continue;
        }
        icon->m_resource.m_flAmount += r.m_flAmount;
        if (r.m_bReserved) icon->m_flReserved += r.m_flAmount;
    }
    const float left = m_vPosition.x + hud::scaled(40);
    const float step = hud::scaled(4) + hud::scaled(52);
    vec2 p(left, m_vPosition.y + hud::scaled(m_pBuilding->m_aflPanelLayout[0]));
    for (int i = 0; i < m_iIconCount; ++i) {
        m_aIcons[i]->m_vPosition = p;
        m_aIcons[i]->m_vSize = hud::scaledSize(52, 52);
        p.x += step;
        // Six icons fit in a row: at scale 1 they start at 40, 96, 152, 208, 264 and 320, and the
        // next one at 376 is past 338 and wraps.
        if (p.x > m_vPosition.x + hud::scaled(338)) {
            p.x = left;
            p.y += step;
        }
    }
}

uiResourceIcon* uiBuildingProperties::iconAt(const vec2& point) const
{
    for (int i = 0; i < m_iIconCount; ++i)
        if (m_aIcons[i]->contains(point)) return m_aIcons[i];
    return nullptr;
}

// Compares the whole text and returns the first match. setTip hands over translated titles, so the
// caller has to pass the title in the current language.
uiBox* uiBuildingProperties::childWithTooltip(const wstr& title) const
{
    for (uiBox* child : m_aChildren)
        if (child->m_sTooltip == title) return child;
    return nullptr;
}

void uiBuildingProperties::drawConstruction()
{
    building& b = *m_pBuilding;
    b.drawConstructionProgress(at(40, 120));
    // A demolition needs no materials, so only its progress is shown.
    if (b.m_bDemolishing) return;
    const chunk_array<ent::resource> needs = b.getNeededResources();
    const float x = m_vPosition.x + hud::scaled(40);
    if (needs.isEmpty()) {
        hud::text(hud::tr("All resources are collected"), x, m_vPosition.y + hud::scaled(220), hud::kBlack);
        return;
    }
    hud::text(hud::tr("Additional resources required:"), x, m_vPosition.y + hud::scaled(220), hud::kBlack);
    for (int i = 0; i < needs.size(); ++i) {
        const int type = needs[i].m_eType;
        const float rowY = m_vPosition.y + hud::scaled(235) + static_cast<float>(i) * hud::scaled(15);
        if (gpMap && type >= 0 && type < gpMap->m_aResourceIcons.size())
            hud::image(gpMap->m_aResourceIcons[type].m_iTexture, vec2(x, m_vPosition.y + hud::scaled(235 + 15.0f * i)),
                       hud::scaledSize(15, 15));
        hud::text(ent::resource::getName(needs[i]), m_vPosition.x + hud::scaled(60), rowY, hud::kBlack);
        hud::text(formatAmount(needs[i].m_flAmount), m_vPosition.x + hud::scaled(120), rowY, hud::kBlack);
    }
}

// The icons are not among the children, so the panel looks for the one under the pointer and draws
// its tooltip itself.
void uiBuildingProperties::drawIconTooltip()
{
    if (!gpMorvena || !hud::isHovered(this) || !m_pBuilding) return;
    uiResourceIcon* icon = iconAt(gpMorvena->m_vPointer);
    if (!icon) return;
    const vec2 size = icon->getTooltipSize();
    icon->drawTooltip(gpMorvena->tooltipPosition(size), size);
}

void uiBuildingProperties::followBuilding()
{
    if (!m_pBuilding || !isActive(*m_pBuilding)) return;
    // A site finished while shown gets the building's own controls.
    if (m_eLastState != building::ACTIVE) setBuilding(m_pBuilding, false);
    m_pBuilding->refreshInfoPanel(this);
}

void uiBuildingProperties::draw()
{
    // A hidden panel is still drawn until update ends its slide.
    if (!m_bVisible && !m_bSliding) return;
    hud::image(m_iBackgroundTexture, m_vPosition, m_vSize);
    // The order is the layering: the panel's texts and icons, then the child controls, then the
    // icon tooltip on top. drawOwn may also rebuild the children, so it has to run before they are
    // drawn.
    drawOwn();
    uiBox::draw();
    drawIconTooltip();
}

void uiBuildingProperties::drawOwn()
{
    if (m_bOldPanelSliding) hud::image(m_iBackgroundTexture, vec2(m_flOldPanelX, m_vPosition.y), m_vSize);
    if (m_pBuilding) {
        building& b = *m_pBuilding;
        // The second modulo keeps the index valid for a negative variant: -3 % 8 is -3, plus 8
        // gives 5. A variant of 11 gives 3 either way.
        const int pattern = ((b.m_iRandomVariant % kHeaderPatterns) + kHeaderPatterns) % kHeaderPatterns;
        hud::image(hud::texture(kHeaderImages[pattern]), at(48, 19), hud::scaledSize(321, 19));
        const wstr title = getCatalogueTitle(b.getTypeName());
        hud::text(title, m_vPosition.x + m_vSize.x * 0.5f - hud::textWidth(title, hud::TITLE_FONT) * 0.5f,
                  m_vPosition.y + hud::scaled(40), kTitleColour, hud::TITLE_FONT);
        // Refilled just before drawing, so the icons show the stock and the panel position of this
        // frame, and iconAt finds them there afterwards.
        refillIcons();
        for (int i = 0; i < m_iIconCount; ++i) m_aIcons[i]->draw();
        followBuilding();
        if (isSite(b)) drawConstruction();
        // A site has its status at a fixed height, below the list of needed materials that starts
        // at 235; other buildings use their own layout.
        const float statusY = isSite(b) ? 340.0f : b.m_aflPanelLayout[2];
        hud::text(b.getStatusText(), m_vPosition.x + hud::scaled(40), m_vPosition.y + hud::scaled(statusY),
                  kStatusColour);
    }
}
