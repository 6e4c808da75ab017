/*
 * Paints the root's children, polling closeRequested before each so that drawing can stop midway.
 */
#include "app/ui/ui_main_frame.h"

#include "platform/quit_signals.h"

void uiMainFrame::draw()
{
    if (!m_bVisible) return;
    for (int i = 0; i < m_aChildren.size(); ++i) {
        if (closeRequested()) return;
        m_aChildren[i]->draw();
    }
}
