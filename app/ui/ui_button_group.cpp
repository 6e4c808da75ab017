/*
 * Keeps one button of a set checked and reports each selection through its own callback.
 */
#include "app/ui/ui_button_group.h"

#include "app/ui/ui_button.h"

uiButtonGroup::~uiButtonGroup() = default;

void uiButtonGroup::setOnChange(changeCallback fn) { m_fnOnSelect = std::move(fn); }

void uiButtonGroup::addButton(uiButton* button)
{
    m_aButtons.push(button);
    button->m_pGroup = this;
    button->m_bGrouped = true;
}

void uiButtonGroup::select(int index)
{
    // A button unknown to the group (index -1) or a stale index selects nothing.
    if (index < 0 || index >= m_aButtons.size()) return;
    // Unchecking comes first, so selecting the current button again leaves it checked. The
    // callback receives a null box and the index.
    if (m_iSelected >= 0 && m_iSelected < m_aButtons.size()) m_aButtons[m_iSelected]->setChecked(false);
    m_aButtons[index]->setChecked(true);
    m_iSelected = index;
    if (m_fnOnSelect) m_fnOnSelect(nullptr, m_iSelected);
}
