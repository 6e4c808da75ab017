/*
 * Builds the list of interface pictures, each row holding a path, a pixel size and the set it
 * belongs to. Fixed pictures are spelled out group by group; the building and resource icons
 * follow, gathered from the game's own tables, so an entry added there gets its row without an
 * edit here. The finished list is built on the first request and then shared by reference. The two
 * name collectors work their lists out afresh on each call and can be used without the full table.
 */
#include "ui_image_table.h"

#include "buildings/catalogue.h"
#include "ent/resource.h"
#include "hud/build_bar_types.h"

#include <set>

namespace content {
namespace {

// Takes the name without folder or extension: "ui_money" becomes "models/ui_money.png". The name
// goes into the path letter for letter, so it must match the picture's file name exactly. Nothing
// here looks for duplicates; a name added twice gives two rows.
void add(std::vector<UiImage>& list, const std::string& name, int w, int h, UiImageSet set = UiImageSet::kOther)
{
    list.push_back({"models/" + name + ".png", w, h, set});
}

// A button with its hover and pressed pictures.
void addStates(std::vector<UiImage>& list, const std::string& name, int w, int h, bool pressed = true)
{
    add(list, name, w, h);
    add(list, name + "_hover", w, h);
    // With pressed false this row is left out, so ui_btn_messenger gets two rows while
    // ui_help_button gets three. All the states share one size.
    if (pressed) add(list, name + "_pressed", w, h);
}

// Rows come out in the order of the calls below. Sizes are typed in by hand, also for the "_4k"
// twins outside the popup loop, so changing a 1080 size means changing its twin as well: 418 x 781
// goes with 836 x 1562.
std::vector<UiImage> buildTable()
{
    std::vector<UiImage> t;
    using S = UiImageSet;
    // Build bar, its popup and the camp button.
    add(t, "ui_buildbar", 751, 87);
    // Each number has a small and a large picture, but only the small one joins the category set.
    // Pictures of one set must differ from each other, and the large one is the same icon at twice
    // the size, so it stays in kOther.
    for (int i = 1; i <= 9; ++i) {
        add(t, "buildbar_icons/" + std::to_string(i) + "_80", 80, 80, S::kCategoryIcon);
        add(t, "buildbar_icons/" + std::to_string(i) + "_160", 160, 160);
    }
    add(t, "buildbar_icons/camp_160", 160, 160);
    for (const char* part : {"header", "middle", "footer", "info"}) {
        const std::string p = part;
        // Only the info part has its own width. The height is chosen by name and ends in a default
        // of 103, which is the info part's, so a new part name would come out 588 x 103 unless it
        // gets a case. The 4k row doubles both numbers: the header goes from 588 x 62 to 1176 x
        // 124.
        const int w = p == "info" ? 450 : 588;
        const int h = p == "header" ? 62 : p == "middle" ? 135 : p == "footer" ? 15 : 103;
        add(t, "ui_buildbar_popup_" + p + "_1080", w, h);
        add(t, "ui_buildbar_popup_" + p + "_4k", w * 2, h * 2);
    }
    add(t, "ui_buildbar_icon_bg", 105, 126);
    add(t, "ui_buildbar_icon_bg_hover", 105, 126);
    add(t, "ui_button_80_continue", 40, 40);
    add(t, "ui_button_80_continue_reverse", 40, 40);
    addStates(t, "ui_help_button2", 25, 25);
    addStates(t, "ui_search_button", 25, 25);
    add(t, "ui_eyedrop", 36, 36);
    add(t, "ui_eyedrop_hover", 36, 36);
    // Build queue.
    add(t, "ui_queue_item", 80, 87);
    add(t, "ui_queue_item_trees", 33, 20);
    for (const char* p : {"no_foresters", "no_resource", "no_builders"})
        add(t, std::string("ui_queue_item_") + p, 30, 30);
    add(t, "ui_queue_item_demolish", 35, 35);
    add(t, "ui_queue_item_selected", 70, 70);
    add(t, "ui_queue_item_pause", 20, 20);
    add(t, "ui_queue_item_play", 20, 20);
    // Textured buttons of the panels.
    add(t, "ui_help_button_vizerunok", 40, 40);
    addStates(t, "ui_help_button", 40, 40);
    addStates(t, "ui_button_80", 40, 40);
    addStates(t, "ui_button_40", 20, 20);
    addStates(t, "ui_button_280_60", 280, 60);
    addStates(t, "ui_btn_messenger", 70, 70, false);
    // Selection panels.
    add(t, "ui_building_properties_1080", 418, 781);
    add(t, "ui_building_properties_4k", 836, 1562);
    // Makes six rows: ui_arrow_left with its hover and pressed pictures, then the same for right.
    for (const char* side : {"left", "right"}) addStates(t, std::string("ui_arrow_") + side, 30, 36);
    add(t, "ui_building_properties_limit", 40, 40);
    add(t, "ui_button_40_copy", 40, 40);
    for (const char* a : {"move_by_cart", "move_by_wagon", "stop_empty", "empty", "destroy_resources",
                          "recourse_supply", "hire_options", "demolish_cancel", "demolish", "pause",
                          "propose_relocation", "on", "off", "link", "plow_on", "plow_off", "arrow"})
        add(t, std::string("ui_button_80_") + a, 80, 80);
    for (int i = 1; i <= 8; ++i) add(t, "ui_header_pattern_" + std::to_string(i), 642, 38);
    add(t, "ui_inf", 8, 8);
    add(t, "ui_resource_up", 16, 10);
    add(t, "ui_resource_down", 16, 10);
    add(t, "resource_icons/harvest", 17, 17);
    add(t, "ui_info_box", 106, 146);
    // These ten go into one set and so have to be told apart from each other. The plain
    // ui_info_box above has another size and stays outside the set.
    for (const char* box : {"field", "moving_out", "money", "crop_rotation", "food", "water", "firewood", "variety",
                            "emptied", "storage_is_full"})
        add(t, std::string("ui_info_box_") + box, 67, 67, S::kInfoBox);
    add(t, "ui_button_40_arrow", 40, 40);
    add(t, "ui_button_40_minus", 40, 40);
    add(t, "ui_button_40_plus", 40, 40);
    add(t, "ui_agent_properties_1080", 420, 666);
    add(t, "ui_agent_properties_4k", 840, 1332);
    add(t, "ui_agent_properties_portrait_bg", 305, 306);
    add(t, "ui_portrait_frame", 84, 84);
    add(t, "ui_portrait_btn", 84, 84);
    add(t, "ui_add_btn", 84, 84);
    add(t, "ui_wait_btn", 84, 84);
    // Citizens, families and town buildings.
    add(t, "ui_money", 40, 40);
    for (const char* piece : {"1", "1inv", "2", "3", "4", "5"}) add(t, std::string("ui_family_tree_") + piece, 64, 64);
    add(t, "ui_transparent_pixel", 1, 1);
    add(t, "ui_icon_home_40", 40, 40);
    // The reminders form a set of their own, so a reminder is held to differ from other reminders
    // but not from, say, a building icon of the same trade.
    for (const char* r : {"camp", "forestry", "houses", "smithy", "charcoal_pile", "carpentery", "thatchery",
                          "clay_pit", "trading_post", "graves"})
        add(t, std::string("ui_reminder_") + r, 64, 64, S::kReminder);
    // Stores, trade and vehicles.
    for (const char* b :
         {"ui_button_buy_on", "ui_button_buy_off", "ui_button_delete_later_on", "ui_button_delete_later_off"})
        addStates(t, b, 40, 40, false);
    addStates(t, "ui_button_delete", 40, 40, false);
    add(t, "ui_need_repair", 40, 40);
    for (const char* p : {"ui_fishing_boat", "ui_plough", "ui_mars", "ui_venus", "ui_ox", "ui_wagon", "ui_cart",
                          "ui_stone_cart", "ui_need_horseshoes", "ui_need_tack"})
        add(t, p, 64, 64);
    // Map tools, control panel and state bar.
    add(t, "ui_minimap_bg", 588, 508);
    addStates(t, "ui_panel_left", 72, 72, false);
    addStates(t, "ui_panel_right", 72, 72, false);
    for (const char* b : {"ui_btn_menu", "ui_btn_map", "ui_btn_overlays", "ui_btn_rada", "ui_btn_help"})
        addStates(t, b, 72, 72, false);
    add(t, "ui_control_panel1080", 1081, 709);
    add(t, "ui_control_panel4k", 2162, 1418);
    add(t, "ui_statebar_bg_1080", 457, 42);
    add(t, "ui_statebar_bg_4k", 914, 84);
    for (const char* speed : {"pause", "1", "2", "3"}) addStates(t, std::string("ui_statebar_speed_") + speed, 26, 26);
    addStates(t, "ui_statebar_population", 32, 32);
    addStates(t, "ui_statebar_economy", 32, 32);
    add(t, "ui_statebar_mark", 5, 8);
    // World map and deals.
    add(t, "ui_worldmap1080", 1531, 886);
    add(t, "ui_worldmap4k", 3062, 1772);
    add(t, "ui_worldmap_town", 79, 61);
    add(t, "ui_worldmap_town_selected", 79, 61);
    add(t, "ui_worldmap_location", 80, 80);
    // The set holds just these six icons; the town and location pictures above are left in kOther.
    for (const char* icon : {"messenger", "wagon", "shepherd", "horse_trader", "boat", "sheep_trader"})
        add(t, std::string("ui_worldmap_") + icon, 30, 30, S::kRouteIcon);
    add(t, "ui_deal_bg1080", 530, 355);
    add(t, "ui_deal_bg4k", 1060, 710);
    // Menus.
    for (const char* page : {"1080_eng", "1080_ukr"}) add(t, std::string("ui_menu_bg_") + page, 503, 715);
    for (const char* page : {"4k_eng", "4k_ukr"}) add(t, std::string("ui_menu_bg_") + page, 1006, 1430);
    add(t, "ui_options_bg_1080", 503, 715);
    add(t, "ui_options_bg_4k", 1006, 1430);
    addStates(t, "ui_button_300_50", 300, 50);
    add(t, "ui_button_vizerunok", 145, 42);
    addStates(t, "ui_button", 145, 42);
    add(t, "ui_save_bg", 196, 196);
    add(t, "ui_save", 96, 96);
    // Minimap style and the felling marker over the world.
    add(t, "ui_minimap_paper_bg", 256, 256);
    add(t, "ui_minimap_water", 128, 128);
    add(t, "ui_minimap_forest", 128, 128);
    add(t, "ui_trees_to_chop", 64, 64);
    // The type name is used whole, including a variant after a hyphen:
    // "building_grain_field-wheat" gives
    // "models/buildbar_buildings/building_grain_field-wheat.png".
    for (const std::string& type : buildingIconTypes())
        add(t, "buildbar_buildings/" + type, kBuildingIconSize, kBuildingIconSize, S::kBuildingIcon);
    // Pushed directly and not through add(), because these names already end in ".png" and a
    // second ending would be put on.
    for (const std::string& icon : resourceIconFiles())
        t.push_back({"models/" + icon, kResourceIconSize, kResourceIconSize, S::kResourceIcon});
    return t;
}

} // namespace

// The names are gathered in a std::set, so a type found both in the build bar and in the catalogue
// comes out once, and the result is sorted by name whatever the order of the tables.
std::vector<std::string> buildingIconTypes()
{
    std::set<std::string> types;
    for (const buildBarType& entry : gaBuildBarTable) types.insert(entry.m_szType);
    for (const char* field : {"building_grain_field-wheat", "building_grain_field-hemp", "building_grain_field-toloka",
                              "building_grain_field-reforestation", "building_hopyard"})
        types.insert(field);
    // Has to stay ahead of the loop over gaCatalogue, which reads whatever the catalogue holds at
    // that moment.
    buildEntityCatalogue();
    for (const catalogue_entry& entry : gaCatalogue) types.insert(entry.m_sName.c_str());
    return {types.begin(), types.end()};
}

std::vector<std::string> resourceIconFiles()
{
    std::vector<std::string> files;
    // Remembers the names already taken, since several resources may share one icon. The list
    // itself is a separate vector because the set would sort the names and lose the id order.
    std::set<std::string> seen;
    for (int i = 0; i < ent::resource::COUNT; ++i) {
        ent::resource record;
        record.m_eType = static_cast<ent::resource::type>(i);
        // The length is tested before the ending, as size() - 4 would wrap round for a shorter
        // name and compare() would throw. The insertion into seen comes last, so only names that
        // passed as files are remembered.
        const std::string name = ent::resource::getIcon(record).c_str();
        // A few entries are no file names; they show the checkerboard.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0 || !seen.insert(name).second) continue;
        files.push_back(name);
    }
    return files;
}

const std::vector<UiImage>& uiImageTable()
{
    // Built on the first call and kept until the program ends, so the reference stays valid. Later
    // changes to the catalogue or build bar do not reach it.
    static const std::vector<UiImage> table = buildTable();
    return table;
}

} // namespace content
