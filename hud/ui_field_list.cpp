/*
 * Shows a farm's fields as a column of rows and lets the player drag them into a new order. fill()
 * makes the rows; from then on each row shows its field's nutrients and progress and glides toward
 * m_vTarget, which layout() sets from the row's index. A drag starts in the row and is handed to
 * the list, which reorders m_aItems while the pointer moves and calls the farm's moveField() only
 * on release. Rows keep plain pointers to fields, so forgetFieldRows() has to run when a field is
 * freed.
 */
#include "hud/ui_field_list.h"

#include <algorithm>
#include <cmath>

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_progress_bar.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "hud/hud_drawing.h"
#include "hud/ui_crop_selector.h"
#include "hud/ui_nutrients_indicator.h"
#include "world/map_view.h"

namespace {

// The most a row glides in one frame, before the UI scale.
constexpr float kMaxGlide = 50.0f;

void setFieldListCursor(const char* name)
{
    if (gpMorvena) gpMorvena->setCursor(str(name));
}

float frameSeconds() { return gpMorvena ? static_cast<float>(gpMorvena->getFrameTime()) : 0.0f; }

} // namespace

// --- a row

uiFieldItem::uiFieldItem(const vec2& position, uiFieldList* list, ent::building_grain_field* field)
    : uiBox(position, hud::scaledSize(WIDTH, HEIGHT)), m_pList(list), m_pField(field), m_vTarget(position)
{
    addChildren();
}

void uiFieldItem::addChildren()
{
    ent::building_grain_field* field = m_pField;
    const auto at = [this](float x, float y) { return m_vPosition + hud::scaledSize(x, y); };

    auto* go = new uiButton80(at(300, 2));
    go->m_vSize = hud::scaledSize(26, 26);
    go->m_iIcon = hud::texture("ui_button_80_arrow.png");
    go->setTooltip(hud::tr("Go to field"), wstr());
    go->setOnClick([this](uiBox*) {
        if (m_pField && gpMap) gpMap->selectBuilding(m_pField);
    });
    addChild(go);

    m_pNutrients = new uiNutrientsIndicator(at(30, 50), hud::scaledSize(55, 15));
    m_pNutrients->set(field->m_vNutrients);
    addChild(m_pNutrients);

    m_pActive = new uiCheckBox(at(100, 50), hud::tr("Active"));
    m_pActive->setChecked(field->m_bActive);
    m_pActive->setOnClick([this](uiBox* box) {
        auto* check = static_cast<uiCheckBox*>(box);
        // A refusal leaves the field as it was, and the box with it.
        if (!m_pField || !m_pField->toggleActive()) check->setChecked(!check->isChecked());
    });
    addChild(m_pActive);

    m_pPlough = new uiCheckBox(at(160, 50), hud::tr("Plough", "action@"));
    m_pPlough->setChecked(field->m_bPlough);
    m_pPlough->setOnClick([this](uiBox* box) {
        if (m_pField) m_pField->m_bPlough = static_cast<uiCheckBox*>(box)->isChecked();
    });
    addChild(m_pPlough);

    if (field->m_pFarm) {
        m_pCrops = new uiCropSelector(at(30, 2), hud::scaledSize(250, 26), field, false);
        m_pCrops->rebuildFromField();
        addChild(m_pCrops);
    }

    m_pProgressBar = new uiProgressBar(at(220, 50), hud::scaledSize(100, 16));
    addChild(m_pProgressBar);
}

void uiFieldItem::glide(float frameTime)
{
    const float gap = m_vTarget.y - m_vPosition.y;
    const float limit = hud::scaled(kMaxGlide);
    // A frame of a tenth of a second would cover the whole gap. At 0.016 s a gap of 100 gives a
    // step of 16; at 0.2 s a gap of 20 gives 40, which the test below cuts to 20.
    float step = std::clamp(gap * frameTime * 10.0f, -limit, limit);
    // Never past the target, whatever the frame's length.
    if (std::fabs(step) > std::fabs(gap)) step = gap;
    if (step != 0.0f) setPosition(vec2(m_vPosition.x, m_vPosition.y + step));
}

void uiFieldItem::followField()
{
    const ent::building_grain_field& f = *m_pField;
    const bool ready = f.m_eState == ent::building::ACTIVE;
    // While the field isn't ready the children are hidden on every update; once it is, the first
    // child tells whether the rest need showing again.
    if (!ready) {
        for (uiBox* child : m_aChildren) child->setVisible(false);
    } else if (!m_aChildren.isEmpty() && !m_aChildren[0]->m_bVisible) {
        for (uiBox* child : m_aChildren) child->setVisible(true);
    }
    if (m_pNutrients->m_aflValues[0] != f.m_vNutrients.x || m_pNutrients->m_aflValues[1] != f.m_vNutrients.y ||
        m_pNutrients->m_aflValues[2] != f.m_vNutrients.z)
        m_pNutrients->set(f.m_vNutrients);
    m_pProgressBar->m_flValue = f.rowProgress();
    // The phase's name is looked up only when it may have changed: a row
    // makes no text of its own in a frame where nothing changed.
    const double point = gpWorld ? std::fmod(gpWorld->getGameTime() * 0.0006, 12.0) + 1.0 : 1.0;
    // point runs from 1 to just under 13 and wraps: a game time of 11000 gives 6.6 + 1 = 7.6. The
    // key holds active in bit 0, fallow in bit 1, a point of 7.5 or more in bit 2 and the phase
    // above them, so an active field with a crop, at 7.6 in phase 2, gives 1 + 4 + 16 = 21. The
    // text is fetched only when this key changes, so anything else it comes to depend on must be
    // added here.
    const int key =
        (f.m_bActive ? 1 : 0) | (f.m_iCrop == fieldCrops::FALLOW ? 2 : 0) | (point >= 7.5 ? 4 : 0) | (f.m_ePhase << 3);
    if (key != m_iShownPhaseKey) {
        m_iShownPhaseKey = key;
        m_pProgressBar->setText(f.getPhaseText());
    }
    // This must come after the loop that shows all children, or a bar without text would appear.
    m_pProgressBar->setVisible(ready && !m_pProgressBar->m_sText.isEmpty());
}

void uiFieldItem::update()
{
    if (!m_pField) return;
    if (!m_bDragging) glide(frameSeconds());
    followField();
    uiBox::update();
}

void uiFieldItem::draw()
{
    if (!m_bVisible || !m_pField) return;
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.2f);
    // A number restored out of order shows as the field's place in the list.
    const int place = m_pField->m_pFarm ? m_pField->m_pFarm->m_aFields.indexOf(m_pField) : -1;
    const int shown = place >= 0 ? place + 1 : m_pField->m_iFieldNumber;
    if (shown != m_iShownNumber) {
        m_iShownNumber = shown;
        m_sNumber.format("%i.", shown);
    }
    hud::text(m_sNumber, m_vPosition.x + hud::scaled(2), m_vPosition.y + hud::scaled(2), hud::kParchment);
    if (m_pField->m_eState != ent::building::ACTIVE)
        hud::text(hud::tr("Not ready"), m_vPosition.x + hud::scaled(20), m_vPosition.y + hud::scaled(2),
                  hud::kParchment);
    uiBox::draw();
}

bool uiFieldItem::onLeftDragBegin(const vec2&)
{
    if (m_pField && m_pList) m_pList->beginDrag(*this);
    return true;
}

bool uiFieldItem::onLeftDragMove(const vec2& pressPos, const vec2& pointer, const vec2&)
{
    // The row moves by the pointer's travel since the press: pressed at 210, now at 250, with the
    // row starting at 200, gives 240.
    if (m_bDragging && m_pList) m_pList->moveDrag(*this, pointer.y - pressPos.y + m_vDragStart.y);
    return true;
}

bool uiFieldItem::onLeftDragEnd(const vec2&)
{
    if (m_pList) m_pList->endDrag(*this);
    return true;
}

void uiFieldItem::forgetField()
{
    m_pField = nullptr;
    m_bDragging = false;
    if (m_pCrops) m_pCrops->forgetField();
    setVisible(false);
}

// --- the list

uiFieldList::uiFieldList(const vec2& position, const vec2& size, ent::building_grain_farm* farm)
    : uiBox(position, size), m_pFarm(farm)
{
    m_bClip = true;
    m_aItems.reserve(CAPACITY);
}

int uiFieldList::indexOf(const uiFieldItem* row) const { return m_aItems.indexOf(const_cast<uiFieldItem*>(row)); }

void uiFieldList::fill()
{
    for (uiBox* child : chunk_array<uiBox*>(m_aChildren))
        if (!isScrollBar(child)) hud::deleteBox(child);
    // The deleted rows must leave m_aItems and the drag state too, since both hold pointers to
    // them.
    m_aItems.clear();
    m_pDraggedItem = nullptr;
    m_iDragFromIndex = -1;
    if (!m_pFarm) return;
    const float step = hud::scaled(ROW_STEP);
    for (ent::building_grain_field* field : m_pFarm->m_aFields) {
        if (!field || m_aItems.size() >= CAPACITY) continue;
        const vec2 at(m_vPosition.x - m_vScrollOffset.x,
                      m_vPosition.y - m_vScrollOffset.y + step * static_cast<float>(m_aItems.size()));
        auto* row = new uiFieldItem(at, this, field);
        addChild(row);
        m_aItems.push(row);
    }
}

void uiFieldList::layout()
{
    const float step = hud::scaled(ROW_STEP);
    for (int i = 0; i < m_aItems.size(); ++i) {
        uiFieldItem* row = m_aItems[i];
        // The dragged row stays with the pointer; the others get only a target here and glide
        // there in update().
        if (row == m_pDraggedItem) continue;
        row->m_vTarget = vec2(row->m_vPosition.x, m_vPosition.y - m_vScrollOffset.y + step * static_cast<float>(i));
    }
}

void uiFieldList::placeDragged()
{
    if (m_aItems.isEmpty()) return;
    m_iDropIndex = std::min(m_iDropIndex, m_aItems.size() - 1);
    if (!m_pDraggedItem) return;
    const int slot = std::max(0, m_iDropIndex);
    if (m_aItems[slot] == m_pDraggedItem) return;
    const int from = indexOf(m_pDraggedItem);
    if (from < 0) return;
    // Erasing first makes slot the row's final index: with A B C D and A dragged to slot 2,
    // erasing leaves B C D and inserting gives B C A D.
    m_aItems.erase(from);
    m_aItems.insert(slot, m_pDraggedItem);
    layout();
}

void uiFieldList::update()
{
    // Reordering comes first so that the rows glide toward their new targets in this same update.
    placeDragged();
    uiBox::update();
}

void uiFieldList::draw()
{
    if (!m_bVisible) return;
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.1f);
    if (m_aItems.isEmpty()) {
        const wstr none = hud::tr("No fields assigned");
        hud::text(none, m_vPosition.x + (m_vSize.x - hud::textWidth(none)) * 0.5f, m_vPosition.y + hud::scaled(2),
                  hud::kParchment);
    }
    uiBox::draw();
}

vec2 uiFieldList::getContentSize()
{
    return vec2(m_vSize.x, hud::scaled(ROW_STEP) * static_cast<float>(m_aItems.size()));
}

void uiFieldList::setScrollOffset(const vec2& offset)
{
    // Scrolling from 0 to 30 gives -30, which moves the rows up. Position and target shift
    // together, so rows jump with the scroll instead of gliding after it.
    const vec2 delta = m_vScrollOffset - offset;
    m_vScrollOffset = offset;
    for (uiFieldItem* row : m_aItems) {
        row->setPosition(row->m_vPosition + delta);
        row->m_vTarget = row->m_vTarget + delta;
    }
    layout();
}

void uiFieldList::beginDrag(uiFieldItem& row)
{
    row.m_bDragging = true;
    // The start is the row's resting place, so a row caught in mid-glide is dragged as if it had
    // already arrived.
    row.m_vDragStart = row.m_vTarget;
    m_pDraggedItem = &row;
    m_iDragFromIndex = indexOf(&row);
    m_iDropIndex = static_cast<int>(
        std::floor((row.m_vPosition.y - m_vPosition.y + m_vScrollOffset.y + hud::scaled(37)) / hud::scaled(ROW_STEP)));
    setFieldListCursor("move");
}

void uiFieldList::moveDrag(uiFieldItem& row, float y)
{
    if (m_pDraggedItem != &row) return;
    const float reach = hud::scaled(35);
    // The row may pass either end of the list by reach. The inner max keeps the upper bound from
    // falling below the lower one when the list is much shorter than a row, which std::clamp
    // doesn't allow.
    y = std::clamp(y, m_vPosition.y - reach,
                   std::max(m_vPosition.y - reach, m_vPosition.y + m_vSize.y - row.m_vSize.y + reach));
    m_iDropIndex =
        static_cast<int>(std::floor((y - m_vPosition.y + m_vScrollOffset.y + hud::scaled(26)) / hud::scaled(ROW_STEP)));
    row.setPosition(vec2(row.m_vPosition.x, y));
    row.m_vTarget = row.m_vPosition;
}

void uiFieldList::endDrag(uiFieldItem& row)
{
    // A row whose drag already ended (its field was freed) changes nothing.
    if (m_pDraggedItem != &row) return;
    row.m_bDragging = false;
    // The pointer may have moved since the last update, so the final slot is settled before the
    // farm is told.
    placeDragged();
    // The farm's own list may have changed since the rows were made: the
    // field moves from where it is now.
    if (m_pFarm && row.m_pField) {
        const int from = m_pFarm->m_aFields.indexOf(row.m_pField);
        if (from >= 0) m_pFarm->moveField(from, std::max(0, m_iDropIndex));
    }
    stopDrag();
}

void uiFieldList::stopDrag()
{
    if (m_pDraggedItem) m_pDraggedItem->m_bDragging = false;
    // Cleared before layout(), which skips the dragged row: only then does the released row get a
    // target to glide to.
    m_pDraggedItem = nullptr;
    m_iDragFromIndex = -1;
    layout();
    setFieldListCursor("arrow");
}

void uiFieldList::forgetField(const ent::base* field)
{
    // Running backwards keeps the indices still to be visited valid across erase().
    for (int i = m_aItems.size() - 1; i >= 0; --i) {
        uiFieldItem* row = m_aItems[i];
        if (static_cast<const ent::base*>(row->m_pField) != field) continue;
        // Stopping here, and not through endDrag(), drops the drag without asking the farm to move
        // a field that is going away.
        if (row == m_pDraggedItem) stopDrag();
        row->forgetField();
        // The box itself stays behind as a hidden child until fill() deletes it.
        m_aItems.erase(i);
    }
    layout();
}

void forgetFieldRows(uiBox* panel, const ent::base* field)
{
    if (!panel || !field) return;
    // Only direct children are searched, so a list nested deeper in the panel is not reached.
    for (uiBox* child : panel->m_aChildren)
        if (auto* list = dynamic_cast<uiFieldList*>(child)) list->forgetField(field);
}
