#include "app/game_front_end.h"

#include "menus/ui_main_menu.h"
#include "world/map_view.h"

// Pages 0 to 2 are the control panel's, then the world map, the help dialog
// and the main menu.
uiBox* gameFrontEnd::pageBox(int page) const
{
    switch (page) {
    case 0:
    case 1:
    case 2:
        return m_world.aControlPanels[page];
    case 3:
        return m_world.m_pWorldMap;
    case 4:
        return m_world.m_pHelpDialog;
    case 5:
        return m_world.m_pMainMenu;
    default:
        return nullptr;
    }
}

bool gameFrontEnd::isPageShown(int page)
{
    const uiBox* box = pageBox(page);
    return box && box->m_bVisible;
}

void gameFrontEnd::showPage(int page, bool shown)
{
    if (uiBox* box = pageBox(page))
        box->setVisible(shown);
}

void gameFrontEnd::mainMenuEscape()
{
    if (auto* menu = dynamic_cast<uiMainMenu*>(m_world.m_pMainMenu))
        menu->onEscape();
}
