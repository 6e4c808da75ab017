/*
 * Shows live program variables in a small panel and lets some of them be edited. Lines are
 * read-only text, while watches pair a variable with a slider or a check box that is a child of
 * the panel. While the panel is visible, each update copies the editors' state into the variables,
 * then recomputes the height and updates the children. The tool stores plain pointers, so each
 * registered variable must outlive it or at least its last update and drawing. Rows are laid out
 * with the lines first and the editors below them.
 */
#include "app/ui/ui_debug_tool.h"

#include "app/morvena.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_scroll_bar.h"
#include "app/ui/ui_skin.h"

#include <cmath>

namespace {

constexpr float kRowPitch = 15;
// Distance from the panel's top to its first row, which leaves room for the heading.
constexpr float kFirstRow = 17;
constexpr float kInset = 2;
constexpr float kSliderHeight = 14;
constexpr float kSliderHandleRatio = 0.1f;
constexpr float kHeightExtra = 19;

} // namespace

uiDebugTool::uiDebugTool(const vec2& position, const vec2& size) : uiBox(position, size) {}

uiDebugTool::~uiDebugTool()
{
    // Frees only the records. The sliders and check boxes are children, so uiBox's destructor
    // deletes them afterwards, and the variables belong to the caller.
    for (int i = 0; i < m_aWatches.size(); ++i) delete m_aWatches[i];
    for (int i = 0; i < m_aLines.size(); ++i) delete m_aLines[i];
}

vec2 uiDebugTool::nextEditorPosition() const
{
    const float s = gpMorvena->m_flUIScale;
    const float k = static_cast<float>(m_aWatches.size() + m_aLines.size());
    // The next free row comes after all lines and watches: with two entries at UI scale 1 it lies
    // 15 * 2 + 17 = 47 pixels below the top.
    return vec2(m_vPosition.x + gpMorvena->scaled(kInset), m_vPosition.y + std::round((kRowPitch * k + kFirstRow) * s));
}

void uiDebugTool::addWatch(const wstr& name, float* value, const float& min, const float& max)
{
    // One variable gets one slider; a second registration is ignored, even with another name or
    // range.
    for (int i = 0; i < m_aWatches.size(); ++i)
        if (m_aWatches[i]->pFloat == value) return;
    auto* watch = new uiDebugWatch;
    watch->name = name;
    watch->pFloat = value;
    watch->min = min;
    watch->max = max;
    watch->pSlider = new uiScrollBar(
        nextEditorPosition(), vec2(m_vSize.x - gpMorvena->scaled(2 * kInset), gpMorvena->scaled(kSliderHeight)), false);
    addChild(watch->pSlider);
    watch->pSlider->m_flVisibleRatio = kSliderHandleRatio;
    watch->pSlider->update(); // the handle takes its length before it is placed
    const float range = max - min;
    // Turns the current value into a fraction of the range, so the first update doesn't replace it
    // with min: 5 in a range of 0 to 20 gives 0.25. An empty range would divide by zero and uses
    // 0.
    watch->pSlider->setScrollValue(range != 0 ? (*value - min) / range : 0);
    watch->pSlider->update();
    m_aWatches.push(watch);
}

uiDebugWatch* uiDebugTool::addVar(const wstr& name, bool* value)
{
    // A variable already listed returns its existing watch, and the new name is dropped.
    for (int i = 0; i < m_aWatches.size(); ++i)
        if (m_aWatches[i]->pBool == value) return m_aWatches[i];
    auto* check = new uiCheckBox(nextEditorPosition(), name);
    // The box starts from the variable's value because update copies in the other direction, from
    // the box to the variable.
    check->m_bChecked = *value;
    check->m_bLightLabel = true;
    addChild(check);
    auto* watch = new uiDebugWatch;
    watch->name = name;
    watch->pBool = value;
    watch->pCheckBox = check;
    m_aWatches.push(watch);
    return watch;
}

uiDebugLine* uiDebugTool::addLine(uiDebugLine* line)
{
    m_aLines.push(line);
    // Lines are listed above the editors, which therefore move down one row.
    const float step = gpMorvena->scaled(kRowPitch);
    // Moves the editors that already exist; later ones get the right row from nextEditorPosition,
    // which counts this line as well.
    for (int i = 0; i < m_aChildren.size(); ++i) {
        uiBox* child = m_aChildren[i];
        child->setPosition(child->m_vPosition + vec2(0, step));
    }
    return line;
}

uiDebugLine* uiDebugTool::addInt(const wstr& name, int* value)
{
    // Asking again for the same variable returns its first line, so no row is added.
    for (int i = 0; i < m_aLines.size(); ++i)
        if (m_aLines[i]->pInt == value) return m_aLines[i];
    auto* line = new uiDebugLine;
    line->name = name;
    line->pInt = value;
    return addLine(line);
}

uiDebugLine* uiDebugTool::addVec3(const wstr& name, vec3* value)
{
    for (int i = 0; i < m_aLines.size(); ++i)
        if (m_aLines[i]->pVec3 == value) return m_aLines[i];
    auto* line = new uiDebugLine;
    line->name = name;
    line->pVec3 = value;
    return addLine(line);
}

wstr uiDebugTool::formatLine(const uiDebugLine& line)
{
    wstr text;
    // The first pointer that is set decides the format; a line without any gives an empty text.
    if (line.pInt)
        text.format("%i", *line.pInt);
    else if (line.pBool)
        text.format("%s", *line.pBool ? "true" : "false");
    else if (line.pFloat)
        text.format("%f", static_cast<double>(*line.pFloat));
    else if (line.pVec2)
        text.format("%f %f", static_cast<double>(line.pVec2->x), static_cast<double>(line.pVec2->y));
    else if (line.pVec3)
        text.format("%f %f %f", static_cast<double>(line.pVec3->x), static_cast<double>(line.pVec3->y),
                    static_cast<double>(line.pVec3->z));
    return text;
}

void uiDebugTool::update()
{
    // A hidden panel writes nothing, so the variables can change freely until it is shown.
    if (!m_bVisible) {
        uiBox::update();
        return;
    }
    for (int i = 0; i < m_aWatches.size(); ++i) {
        uiDebugWatch& watch = *m_aWatches[i];
        if (watch.pBool) {
            *watch.pBool = watch.pCheckBox->isChecked();
            continue;
        }
        // The editor wins over other code: whatever else changed the variable is overwritten here
        // on each visible update. A fraction of 0.25 in a range of -5 to 5 gives 10 * 0.25 - 5 =
        // -2.5, which an int target truncates to -2.
        const float v = watch.pSlider->m_pHandle->m_flValue;
        const float value = (watch.max - watch.min) * v + watch.min;
        if (watch.pInt)
            *watch.pInt = static_cast<int>(value);
        else if (watch.pFloat)
            *watch.pFloat = value;
    }
    const float row = gpMorvena->scaled(kRowPitch);
    // One line and two watches at UI scale 1 make 15 + 30 + 19 = 64 pixels.
    m_vSize.y = row * static_cast<float>(m_aLines.size()) + static_cast<float>(m_aWatches.size()) * row +
                gpMorvena->scaled(kHeightExtra);
    uiBox::update();
}

void uiDebugTool::draw()
{
    if (!m_bVisible) return;
    static const vec3 kLabelColor(0.16862746f, 0.5686275f, 0.6862745f);
    static const vec3 kValueColor(0.95686275f, 0.5019608f, 0.14117648f);
    static const vec3 kWhite(1, 1, 1);
    morvena& ui = *gpMorvena;
    const float s = ui.m_flUIScale;
    const float left = m_vPosition.x + ui.scaled(kInset);
    const float row = ui.scaled(kRowPitch);
    ui.bindSkinTexture(kSkinButtonHover);
    ui.drawRect(m_vPosition, m_vSize, vec3(0.05f, 0.1f, 0.15f), 0.7f);
    // Follows the rows downwards: past the heading, then past each line, so that it stands at the
    // first editor when the watch loop begins.
    float y = m_vPosition.y + ui.scaled(kInset);
    ui.drawText(wstr("WATCH & VARS:"), left, y, kWhite, ui.m_fontSmall, false);
    y += row;
    for (int i = 0; i < m_aLines.size(); ++i) {
        const uiDebugLine& line = *m_aLines[i];
        // Must use the same row formula as nextEditorPosition, or lines and editors would drift
        // apart.
        const float lineY = m_vPosition.y + std::round((kRowPitch * static_cast<float>(i) + kFirstRow) * s);
        ui.drawText(line.name + wstr(": "), left, lineY, kLabelColor, ui.m_fontSmall, false);
        ui.drawText(formatLine(line), m_vPosition.x + ui.scaled(10) + ui.getTextWidth(line.name, ui.m_fontSmall), lineY,
                    kValueColor, ui.m_fontSmall, false);
        y += row;
    }
    // Draws the editors after the background, and the slider captions below go on top of them.
    uiBox::draw();
    for (int i = 0; i < m_aWatches.size(); ++i) {
        const uiDebugWatch& watch = *m_aWatches[i];
        // A check box draws its own label, so its row is only skipped; y still has to advance for
        // it.
        if (!watch.pBool) {
            wstr value;
            if (watch.pInt)
                value.format("%i", *watch.pInt);
            else
                value.format("%f", static_cast<double>(*watch.pFloat));
            ui.drawText(watch.name + wstr(": ") + value, left, y - ui.scaled(kInset), kWhite, ui.m_fontSmall, false);
        }
        y += row;
    }
}
