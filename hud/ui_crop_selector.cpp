/*
 * Draws a field's crop rotation as a row of buttons and edits that rotation in place. rebuild()
 * makes the buttons from a crop count, and update() fills in their icons and tooltips from the
 * field. A press goes from the button through its parent to the selector, which checks the manager
 * or the season and then changes the field's m_aRotation and rebuilds, or opens a crop dialog. The
 * field is held by plain pointer, so forgetField() has to be called when it is freed.
 */
#include "hud/ui_crop_selector.h"

#include "app/morvena.h"
#include "app/ui/ui_main_frame.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "hud/hud_drawing.h"
#include "hud/statistics_text.h"
#include "hud/ui_field_resource_select.h"
#include "hud/ui_option_dialog.h"
#include "world/front_end_seam.h"
#include "world/map_view.h"

namespace {

const vec3 kCurrentSlot{0.6171875f, 0.5234375f, 0.375f};

// Null when the button sits under another kind of box, so both handlers test it before use.
uiCropSelector* selectorOf(uiBox* button) { return dynamic_cast<uiCropSelector*>(button->m_pParent); }

// The current crop of an Active field past its ploughing is in its season.
bool inSeason(const ent::building_grain_field& f, int slot)
{
    return f.m_ePhase > ent::PHASE_PLOUGHING && slot == f.m_iRotationIndex && f.m_bActive;
}

} // namespace

void postCropRefusal(const char* text)
{
    if (gpMap) gpMap->m_seams.frontEnd().postMessage(MESSAGE_WARNING, hud::tr(text), nullptr, NO_TOWN);
}

uiCropSelectorButton::uiCropSelectorButton(const vec2& position, const vec2& size, int slot, bool highlighted)
    : uiButton(position, size, wstr()), m_iSlot(slot), m_bHighlighted(highlighted)
{
}

void uiCropSelectorButton::draw()
{
    if (!m_bVisible) return;
    if (m_bHighlighted)
        hud::rect(m_vPosition, m_vSize, kCurrentSlot, 1.0f);
    else
        hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.2f);
    uiButton::draw();
}

bool uiCropSelectorButton::onLeftUp()
{
    // The selector may rebuild itself, this button included, from here on.
    if (uiCropSelector* selector = selectorOf(this)) selector->onSlotClicked(*this);
    return true;
}

bool uiCropSelectorButton::onRightDown()
{
    if (uiCropSelector* selector = selectorOf(this)) selector->onSlotRightPressed(m_iSlot);
    return true;
}

// No buttons are made here: the owner calls rebuildFromField() or rebuild() afterwards, which also
// replaces m_bMayAdd.
uiCropSelector::uiCropSelector(const vec2& position, const vec2& size, ent::building_grain_field* field, bool mayAdd)
    : uiBox(position, size), m_pField(field), m_bMayAdd(mayAdd)
{
}

bool uiCropSelector::hasManager() const { return m_pField && m_pField->m_pFarm && m_pField->m_pFarm->m_pManager; }

bool uiCropSelector::mayAddTo(int count) const
{
    return hasManager() && count < ent::building_grain_field::MAX_ROTATION;
}

void uiCropSelector::rebuildFromField()
{
    const int count = m_pField ? m_pField->m_aRotation.size() : 0;
    rebuild(count, mayAddTo(count));
}

void uiCropSelector::rebuild(int count, bool mayAdd)
{
    // A plan restored from a broken save may be longer than any the player
    // can make: it shows its first six crops and offers no more.
    const int shown = std::clamp(count, 0, static_cast<int>(ent::building_grain_field::MAX_ROTATION));
    mayAdd = mayAdd && count < ent::building_grain_field::MAX_ROTATION;
    // The loop walks a copy of the child list, so that deleting a box can't disturb the iteration.
    for (uiBox* child : chunk_array<uiBox*>(m_aChildren))
        if (!isScrollBar(child)) hud::deleteBox(child);
    m_pAddButton = nullptr;
    m_bMayAdd = mayAdd;
    const int current = m_pField ? m_pField->m_iRotationIndex : -1;
    for (int i = 0; i < shown; ++i)
        addChild(new uiCropSelectorButton(m_vPosition + vec2(hud::scaled(SLOT_STEP * static_cast<float>(i)), 0.0f),
                                          hud::scaledSize(SLOT_SIZE, SLOT_SIZE), i, i == current));
    if (mayAdd) {
        m_pAddButton = new uiButton(m_vPosition + vec2(hud::scaled(SLOT_STEP * static_cast<float>(shown)), 0.0f),
                                    hud::scaledSize(SLOT_SIZE, SLOT_SIZE), wstr());
        m_pAddButton->setTexture(hud::texture("ui_add_btn.png"));
        m_pAddButton->setOnClick([this](uiBox*) { onAddClicked(); });
        addChild(m_pAddButton);
    }
    // Three crops and an add button make four steps, 4 * 42 = 168 wide before the UI scale.
    m_vSize = vec2(hud::scaled(SLOT_STEP * static_cast<float>(shown + (mayAdd ? 1 : 0))), hud::scaled(SLOT_SIZE));
}

chunk_array<uiCropSelectorButton*> uiCropSelector::buttons() const
{
    chunk_array<uiCropSelectorButton*> out;
    for (uiBox* child : m_aChildren)
        if (auto* b = dynamic_cast<uiCropSelectorButton*>(child)) out.push(b);
    return out;
}

int uiCropSelector::labelYear() const
{
    if (!hasManager() || !gpWorld) return -1;
    int year = gpWorld->getYear() + 1721;
    // From month 6 on, an idle field's labels start at the next year: getYear() 10 gives 1731 in
    // month 5 but 1732 in month 6.
    if (m_pField->m_ePhase == ent::PHASE_IDLE && gpWorld->getMonth() - 1 > 4) ++year;
    return year;
}

wstr uiCropSelector::yearLabel(int slot) const
{
    const int year = labelYear();
    return year < 0 ? wstr() : hud::trFormat(" (%i)", year + slot);
}

void uiCropSelector::update()
{
    if (m_pField) {
        const ent::building_grain_field& f = *m_pField;
        const int year = labelYear();
        for (uiBox* child : m_aChildren) {
            auto* b = dynamic_cast<uiCropSelectorButton*>(child);
            if (!b) continue;
            const int j = b->m_iSlot;
            // The rotation may have shrunk since the buttons were made, and a leftover button must
            // not read past its end.
            if (j >= f.m_aRotation.size()) continue;
            const int crop = f.m_aRotation[j];
            const bool removable = f.m_aRotation.size() >= 2 && !inSeason(f, j);
            b->m_bHighlighted = j == f.m_iRotationIndex;
            // The texts and the icon are made again only when they change.
            const int key = (crop & 0xff) | (removable ? 0x100 : 0) | ((year + 1) << 9);
            // The key holds the crop in bits 0 to 7, removable in bit 8 and the year plus one
            // above, so a missing year's -1 becomes 0. Crop 3, removable, in 1721 gives 3 + 256 +
            // 1722 * 512 = 881923. Anything else the texts come to depend on must enter the key,
            // or they go stale.
            if (key == b->m_iShownKey) continue;
            b->m_iShownKey = key;
            b->setTooltip(ent::resource::getNameByValue(static_cast<ent::resource::type>(crop)) + yearLabel(j),
                          removable ? hud::tr("Right click to remove") : wstr());
            b->m_iNormalTexture = resourceIconTexture(crop);
        }
    }
    uiBox::update();
}

void uiCropSelector::onSlotClicked(uiCropSelectorButton& button)
{
    if (!m_pField) return;
    const int slot = button.m_iSlot;
    if (inSeason(*m_pField, slot)) {
        postCropRefusal("Can't change crop during its season");
        return;
    }
    // Without a manager only the current crop's slot can be changed.
    if (!hasManager() && !button.m_bHighlighted) {
        postCropRefusal("Can't change crop rotation without manager");
        return;
    }
    if (!gpMorvena || !gpMorvena->m_pRoot) return;
    auto* dialog = new uiFieldResourceSelect(m_vPosition, hud::scaledSize(235, 400), m_pField, slot);
    // The dialog hangs on the root, so a rebuild, which deletes this selector's own children,
    // leaves it alone.
    gpMorvena->m_pRoot->addChild(dialog);
    dialog->addAllCrops();
    dialog->setVisible(true);
}

void uiCropSelector::onSlotRightPressed(int slot)
{
    if (!m_pField) return;
    if (!hasManager()) {
        postCropRefusal("Can't change crop rotation without manager");
        return;
    }
    ent::building_grain_field& f = *m_pField;
    // A plan keeps its current crop; a one-crop plan keeps its only one.
    if (slot != f.m_iRotationIndex && slot >= 0 && slot < f.m_aRotation.size() && f.m_aRotation.size() >= 2) {
        // The index has to follow its crop as the list closes up: with the current crop at 2,
        // removing slot 0 moves it to 1.
        if (slot < f.m_iRotationIndex) --f.m_iRotationIndex;
        f.m_aRotation.erase(slot);
    }
    // This replaces the very button whose press is being handled, so the caller must not use that
    // button afterwards.
    rebuildFromField();
}

void uiCropSelector::onAddClicked()
{
    if (!m_pField) return;
    if (!hasManager()) {
        postCropRefusal("Can't change crop rotation without manager");
        return;
    }
    // The add button may be older than the plan's present length, so the limit is tested again
    // here.
    if (m_pField->m_aRotation.size() >= ent::building_grain_field::MAX_ROTATION) return;
    m_pField->m_aRotation.push(fieldCrops::FALLOW);
    rebuildFromField();
}

void uiCropSelector::forgetField()
{
    // The click handlers and update() test this pointer, so clearing it stops them from reaching
    // the freed field.
    m_pField = nullptr;
    setVisible(false);
}
