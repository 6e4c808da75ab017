#include "menus/menu_lists.h"

#include "app/localisation.h"
#include "app/morvena.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_tree_item.h"
#include "core/utf.h"
#include "menus/save_folder.h"
#include "menus/ui_main_menu.h"
#include "world/map_view.h"

#include <ctime>
#include <system_error>

namespace {

constexpr float kSaveRowHeight = 21;

wstr translated(const char* text)
{
    wstr out;
    translate(out, str(text), str(""));
    return out;
}

uiTreeItem* addRow(uiTreeList& list, const wstr& caption, const vec2& size)
{
    auto* row = new uiTreeItem(&list, gpMorvena->scaledSize(size));
    row->m_sText = caption;
    list.addItem(row);
    return row;
}

} // namespace

uiSaveList::uiSaveList(const vec2& position, const vec2& size) : uiTreeList(position, size)
{
    m_flRowHeight = kSaveRowHeight;
}

void fillMapList(uiMainMenu& menu)
{
    uiTreeList& list = *menu.m_pMapList;
    list.clear();
    for (const char* level : kMenuLevels) {
        // "level06" is shown as "Map 6".
        const wstr caption = translated("Map") + wstr(" ") + wstr(level + 6);
        uiTreeItem* row = addRow(list, caption, vec2(390, 200));
        const str name(level);
        row->setOnClick([&menu, name](uiBox*) { menu.startLevel(name); });
    }
}

wstr newSaveName(int year, int month, int day, int hour, int minute)
{
    wstr name;
    name.format("game-%i-%i-%i-%i-%i", year, month, day, hour, minute);
    return name;
}

void fillSaveList(uiMainMenu& menu, const bool& saving)
{
    uiTreeList& list = *menu.m_pSaveList;
    list.clear();
    list.resetScroll();
    uiTreeItem* first = nullptr;
    if (saving) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        first = addRow(list,
                       newSaveName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min),
                       vec2(390, 100));
        first->setOnDoubleClick([&menu](uiBox* row) { menu.saveUnder(row->m_sText); });
    }
    for (const saveFileEntry& save : listSaveFiles()) {
        uiTreeItem* row = addRow(list, save.sName, vec2(390, 100));
        if (saving)
            row->setOnDoubleClick([&menu](uiBox* clicked) { menu.saveUnder(clicked->m_sText); });
        else
            row->setOnDoubleClick(
                [&menu](uiBox* clicked) { menu.loadAndClose(clicked->m_sText + wstr(u".save")); });
        if (!first)
            first = row;
    }
    if (first)
        list.select(first);
}

void loadLastSave(uiMainMenu& menu)
{
    const std::vector<saveFileEntry> saves = listSaveFiles();
    if (!saves.empty())
        menu.loadAndClose(saves.front().sName + wstr(u".save"));
}

void deleteSaveFile(uiMainMenu& menu, const wstr& name)
{
    std::error_code error;
    const bool removed = isPlainSaveName(name) &&
                         std::filesystem::remove(saveFolderPath() / wideToUtf8(name + wstr(u".save"))
                                                                       .c_str(), error);
    if (removed) {
        fillSaveList(menu, false);
        return;
    }
    if (gpMap)
        gpMap->m_seams.frontEnd().postMessage(MESSAGE_WARNING, name + translated(": failed to delete file"), nullptr,
                                              NO_TOWN);
}
