/*
 * Checks that the texts the game passes to translate() have a row in the translation table. The
 * first test scans the sources for calls: a literal text is looked up together with its context,
 * and any other call has to be listed in kNonLiteralCalls. The second walks tables and word lists
 * that such calls draw on and looks their English texts up in the same dictionary. The third loads
 * Ukrainian and compares finished HUD texts; it sets the global language and hook and clears them
 * again, because the second needs English to be current.
 */
#include "translation_scan.h"

#include "app/localisation.h"
#include "app/morvena.h"
#include "buildings/catalogue.h"
#include "core/number_text.h"
#include "ent/resource.h"
#include "ent/task.h"
#include "hud/build_bar_types.h"
#include "hud/hud_drawing.h"
#include "hud/ui_state_bar.h"
#include "settings/hotkey.h"
#include "text/key_name.h"
#include "text/translation_table.h"
#include "trade/world_map_table.h"

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Copies by length, not up to a terminator, so the key is compared whole.
std::string narrowKey(const str& s) { return std::string(s.c_str(), static_cast<size_t>(s.length())); }

// Keeps the low byte of each character, which is right only for ASCII: "Wagon" survives, but the
// letter U+041F would come out as 0x1F. It is therefore for texts read while English is current.
std::string narrowText(const wstr& s)
{
    std::string out;
    for (int32_t i = 0; i < s.length(); ++i) out.push_back(static_cast<char>(s.c_str()[i]));
    return out;
}

// The rows' keys, in which a context is a prefix of the text: "Next" in the context "page@" is
// looked up as "page@Next".
const std::set<std::string>& dictionaryKeys()
{
    // Filled by the first call and shared by later ones; a row added to the table after that would
    // not be seen.
    static const std::set<std::string> keys = [] {
        std::set<std::string> k;
        for (const textRecord& r : gaTranslationTable) k.insert(narrowKey(r.m_sKey));
        return k;
    }();
    return keys;
}

// The helpers that hand their text parameter straight on to translate().
const std::vector<translationHelper> kHelpers = {
    {"tr", "hud/"},
    {"tr", "buildings/building_status.cpp"},
    {"campText", "buildings/production/building_stone_mining_camp.cpp"},
    {"workshopText", "buildings/production/"},
    {"dieWith", "buildings/production/building_saltworks.cpp", 1, false},
    {"translated", "ent/"},
    {"translated", "world/map_view_panels.cpp"},
    {"translated", "save/"},
    {"formatted", "hud/ui_agent_properties.cpp", 0, false},
    {"setTip", "hud/ui_building_properties.cpp", 1, false},
    {"translated", "menus/"},
    {"translated", "trade/"},
    {"translated", "world/town_arrivals.cpp"},
    {"endTripWith", "world/trader_arrivals.cpp", 1, false},
    {"post", "world/placement/destination.cpp", 0, false},
    {"postWarning", "world/vehicle_orders.cpp", 0, false},
    {"translateWord", ""},
    {"addCheck", "hud/", 2, false},
    {"addStepRow", "hud/ui_hire_options.cpp", 1, false},
    {"formattedNumber", "hud/", 0, false},
    {"postCropRefusal", "hud/", 0, false},
    {"tr", "buildings/farming/building_grain_farm_panel.cpp"},
    {"tr", "buildings/farming/building_grain_field_panel.cpp"},
    {"postFieldRefusal", "buildings/farming/building_grain_field_panel.cpp", 0, false},
    {"squareButton", "buildings/farming/building_grain_field_panel.cpp", 4, false},
};

// Calls whose text is not a literal, and where their texts come from. A new
// call of this kind fails the scan until it is listed here and its texts are
// walked below (or it is a helper above).
const struct {
    // Path below the source root with forward slashes, compared for equality with the scan's
    // sFile.
    const char* file;
    // A piece of the call's arguments as the source spells them, spaces and quotes included. A
    // part is enough: "getKeyName" matches a call that has it anywhere between its parentheses.
    const char* arguments;
    // A note for the reader. No check uses it, so writing "walked below" here does not add the
    // texts to the walk; that has to be done in the second test.
    const char* source;
} kNonLiteralCalls[] = {
    {"core/number_text.cpp", "word.text, word.context", "formatAge: the month and year forms, walked below"},
    {"ent/citizen_death.cpp", "str(text), str(context)", "helper"},
    {"ent/family_life.cpp", "str(text), str(\"\")", "helper"},
    {"ent/task.cpp", "str(text)", "task texts, walked below"},
    {"buildings/building_placement.cpp", "kFlagTexts[flag]", "placement errors, walked below"},
    {"buildings/building_status.cpp", "str(text), str(\"\")", "helper"},
    {"buildings/production/building_stone_mining_camp.cpp", "str(text), str(\"\")", "helper"},
    {"buildings/production/workshop.cpp", "str(text), str(\"\")", "helper"},
    {"buildings/catalogue.cpp", "m_szTitle", "catalogue titles, walked below"},
    {"buildings/catalogue.cpp", "m_szDescription", "catalogue descriptions, walked below"},
    {"buildings/resource_tables.cpp", "m_szName", "resource names, walked below"},
    {"world/map_view_panels.cpp", "str(text), str(\"\")", "helper"},
    {"save/saved_game_loader.cpp", "str(text), str(\"\")", "helper"},
    {"save/saved_game_writer.cpp", "str(text), str(\"\")", "helper"},
    {"menus/menu_lists.cpp", "str(text), str(\"\")", "helper"},
    {"menus/ui_main_menu.cpp", "str(text), str(\"\")", "helper"},
    {"menus/option_lists.cpp", "entry.pCaption", "the option lists' captions, literals of the same file"},
    {"menus/option_lists.cpp", "suffix", "the resolution suffixes, literals of the same file"},
    {"menus/ui_hotkeys.cpp", "str(caption)", "the capture captions and key names of the same file"},
    {"menus/ui_hotkeys.cpp", "binding.m_sAction", "key-binding actions, from the bindings table"},
    {"menus/ui_hotkeys.cpp", "getKeyName(binding.m_iKey)", "key names, walked below"},
    {"menus/ui_list_items.cpp", "kMonthNames[month < 0 ? month + 12 : month]", "month names, walked below"},
    {"menus/ui_list_items.cpp", "problem", "the save rows' red lines, literals of the same file"},
    {"menus/ui_main_menu_options.cpp", "option.pCaption", "the check box captions, literals of the same file"},
    {"menus/ui_main_menu_options.cpp", "text", "the options page's labels, literals of the same file"},
    {"menus/option_lists.cpp", "str(text), str(\"\")", "helper"},
    {"menus/ui_help_dialog.cpp", "str(text), str(\"\")", "helper"},
    {"menus/ui_hotkeys.cpp", "text, str(\"\")", "helper"},
    {"menus/ui_list_items.cpp", "str(text), str(\"\")", "helper"},
    {"menus/ui_main_menu_options.cpp", "str(text), str(\"\")", "helper"},
    {"menus/ui_main_menu.cpp", "caption", "the menu buttons' captions, literals of the same file"},
    {"menus/ui_main_menu.cpp", "title", "the page titles, literals of the same file"},
    {"menus/ui_main_menu.cpp", "kBugReportMenuLine", "the bug-report line, in the dictionary"},
    {"menus/ui_main_menu.cpp", "kSoundCredit", "the sound credit, in the dictionary"},
    {"menus/ui_main_menu.cpp", "kBugReportLinkText", "the bug-report link, a literal of the same file"},
    {"menus/ui_main_menu.cpp", "text", "the credits measured: the bug-report line and the sound credit"},
    {"world/placement/destination.cpp", "str(text), str(\"\")", "helper"},
    {"world/placement/destination.cpp", "message, MESSAGE_INFO", "the texts chosen above it in the same file"},
    {"world/town_arrivals.cpp", "str(text), str(context)", "helper"},
    {"world/trader_arrivals.cpp", "str(text), str(\"\")", "helper"},
    {"world/trader_arrivals.cpp", "m_szNoBuilding", "the livestock kinds' texts, in the dictionary"},
    {"world/vehicle_orders.cpp", "str(text), str(\"\")", "helper"},
    {"world/vehicle_orders.cpp", "english[i]", "vehicle names, walked below"},
    {"world/vehicle_orders.cpp", "warning", "the order warnings of the same file"},
    {"hud/hud_drawing.cpp", "str(text), str(context)", "helper"},
    {"hud/ui_build_bar.cpp", "tip", "the build bar's button tooltips"},
    {"hud/ui_build_bar.cpp", "m_szTitle", "build bar titles, walked below"},
    {"hud/ui_build_bar.cpp", "gaBuildBarCategoryNames", "build bar categories, walked below"},
    {"hud/ui_state_bar.cpp", "getKeyName", "key names, walked below"},
    {"app/localisation.cpp", "str(text), str(context)", "helper"},
    {"hud/statistics_text.h", "text", "helper"},
    {"hud/ui_control_panel.cpp", "title", "the page titles, literals of the same file"},
    {"hud/ui_control_panel.cpp", "h.label", "the column headings, a table of the same file"},
    {"hud/ui_control_panel.cpp", "row.label", "the settings rows, a table of the same file"},
    {"hud/ui_control_panel.cpp", "line.label", "the census lines, a table of the same file"},
    {"hud/ui_mini_map.cpp", "kColumn[i].tooltip", "the column buttons' tooltips, a table of the same file"},
    {"hud/ui_overlays_popup.cpp", "kCaptions[k]", "the overlay captions, a table of the same file"},
    {"hud/ui_state_popups.cpp", "text", "helper"},
    {"hud/ui_tree_popup.cpp", "caption", "the popup's buttons, literals of the same file"},
    {"hud/ui_tree_popup.cpp", "tooltip", "the popup's buttons, literals of the same file"},
    {"hud/ui_tree_popup.cpp", "title.c_str()", "the tree kinds' names, in the dictionary"},
    {"hud/ui_agent_properties.cpp", "text", "helper"},
    {"hud/ui_building_properties.cpp", "title", "helper"},
    {"hud/ui_building_properties.cpp", "tooltip", "actionButton: the action buttons' literal tooltips"},
    {"hud/ui_vacancy_list.cpp", "label()", "the list labels, literals of the same file"},
    {"hud/ui_state_bar.cpp", "action", "action names, walked below"},
    {"hud/ui_state_bar.cpp", "kMonths", "month names, walked below"},
    {"hud/ui_option_dialog.h", "caption", "helper"},
    {"hud/ui_option_dialog.h", "pattern", "helper"},
    {"hud/ui_option_dialog.cpp", "caption", "helper"},
    {"hud/ui_option_dialog.cpp", "pattern", "helper"},
    {"hud/ui_hire_options.h", "label", "helper"},
    {"hud/ui_hire_options.cpp", "label", "helper"},
    {"hud/ui_hire_options.cpp", "kMonths", "the season months, the state bar's month names"},
    {"hud/government_panel.cpp", "caption", "the page buttons, literals of the same file"},
    {"hud/ui_vehicle_slot_buttons.cpp", "title", "the tooltips, literals and styles of the same file"},
    {"hud/ui_vehicle_slot_buttons.cpp", "line", "the tooltips, literals of the same file"},
    {"buildings/production/building_saltworks.cpp", "message", "the animals' deaths, the dieWith helper"},
    {"trade/building_trading_post.cpp", "noWorkerText(import)", "the post's and the dock's texts, walked below"},
    {"trade/ui_world_map.cpp", "row.m_szName", "the world map's town names, walked below"},
    {"buildings/farming/animal_herd.cpp", "message", "the herd's deaths, the texts of each kind's rules"},
    {"hud/ui_crop_selector.cpp", "text", "helper"},
    {"buildings/farming/building_grain_field_panel.cpp", "text", "helper"},
    {"buildings/farming/building_grain_field_panel.cpp", "tooltip", "helper"},
    {"buildings/farming/building_grain_field_panel.cpp", "kPhaseCaptions[i]",
     "the bars' captions, a table of the same file"},
    {"hud/ui_animal_list.cpp", "refusal", "the draft horse's refusals, literals of the same file"},
    {"hud/ui_animal_list.cpp", "tooltipOf(", "the rows' tooltips, literals of the same file"},
    {"hud/ui_animal_list.cpp", "nameKey()", "the rows' names, literals of the same file"},
    {"hud/ui_animal_list.cpp", "m_szEmptyText", "the lists' empty texts, literals of the same file"},
};

// Whether some entry accounts for the call. The file must be equal but the fragment need only
// occur in the arguments, so a longer fragment lets fewer calls through, and the order of the
// entries does not matter.
bool listedNonLiteral(const translationCall& call)
{
    for (const auto& known : kNonLiteralCalls)
        if (call.sFile == known.file && call.sArguments.find(known.arguments) != std::string::npos) return true;
    return false;
}

TEST(TranslationCoverage, EveryLiteralTheSourcesTranslateHasARow)
{
    // With kHelpers the scan also reports calls of the wrappers, so the literals at their call
    // sites are checked. The translate() call inside a wrapper has only a parameter to show, which
    // is why the list has its "helper" entries.
    const std::vector<translationCall> calls = scanTranslationCalls(testSourceDir(), kHelpers);
    // The scan passes over folders it does not find, so a wrong source root would give an empty
    // list and the checks below would pass on nothing. This bound stops that.
    ASSERT_GT(calls.size(), 30u);
    // Findings are gathered to the end, so one run names all the gaps and not just the first.
    std::string missing, unlisted;
    for (const translationCall& call : calls) {
        const std::string where = call.sFile + ":" + std::to_string(call.iLine);
        // Without a literal text and a literal context there is no key to look up, so the call can
        // only be matched against the list.
        if (call.aTexts.empty() || !call.bLiteralContext) {
            if (!listedNonLiteral(call)) unlisted += where + " " + call.sFunction + "(" + call.sArguments + ")\n";
            continue;
        }
        // A ternary gives two texts or two contexts, and the scan cannot tell which will be
        // chosen, so each pairing needs its row: two texts under one context make two keys.
        for (const std::string& text : call.aTexts)
            for (const std::string& context : call.aContexts)
                if (!dictionaryKeys().count(context + text)) missing += where + " \"" + context + text + "\"\n";
    }
    EXPECT_TRUE(missing.empty()) << "texts without a row:\n" << missing;
    EXPECT_TRUE(unlisted.empty()) << "calls whose text is not a literal:\n" << unlisted;
}

// Key names shown in English in both languages: only the mouse buttons, the
// wheel, Space, Pause and Delete have Ukrainian names.
const std::set<std::string> kEnglishKeyNames = {"XMB 1", "XMB 2", "Backspace", "Tab",     "Enter",     "Shift",
                                                "Ctrl",  "Alt",   "Caps Lock", "Page Up", "Page Down", "End",
                                                "Home",  "Left",  "Up",        "Right",   "Down",      "Insert"};

// The tables the code passes through translate() one entry at a time.
TEST(TranslationCoverage, EveryTableTheCodeTranslatesHasRows)
{
    // Resource names and catalogue texts come back in the current language. Under Ukrainian,
    // narrowText would garble them into keys that no row has, so the test stops here instead of
    // reporting them as missing.
    ASSERT_EQ(gpMorvena, nullptr) << "English must be current so the tables give their English texts";
    std::vector<std::string> texts;
    for (int id = 0; id < ent::resource::COUNT; ++id) {
        std::string name = narrowText(ent::resource::getNameByValue(static_cast<ent::resource::type>(id)));
        // A resource value without a name has nothing to translate.
        if (!name.empty()) texts.push_back(name);
    }
    // Comes after the check for English, because the entries hold finished wide texts and not the
    // keys they were made from.
    buildEntityCatalogue();
    for (const catalogue_entry& entry : gaCatalogue) {
        for (const wstr* t : {&entry.m_sTitle, &entry.m_sDescription})
            if (!t->isEmpty()) texts.push_back(narrowText(*t));
    }
    // Covers the types 1 to 86. A type numbered 87 or above is not walked until this bound is
    // raised with it.
    for (int32_t type = 1; type < 87; ++type) {
        const char* text = ai::task::getTypeText(type, -1);
        // The text is tested through its first character, so an empty one is skipped: it needs no
        // row.
        if (*text) texts.push_back(text);
    }
    // These two tables hold the English keys themselves, so they need no narrowing and do not
    // depend on the current language.
    for (const buildBarType& row : gaBuildBarTable) texts.push_back(row.m_szTitle);
    for (const char* name : gaBuildBarCategoryNames) texts.push_back(name);
    for (const char* month : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                              "October", "November", "December"}) {
        // Both keys are wanted, the bare month and the month in the "until@" context: March adds
        // "March" and "until@March".
        texts.push_back(month);
        texts.push_back(std::string("until@") + month);
    }
    // The part before the @ is the context and the part after it the English word. One English
    // word can need several rows, as "years" does here: bare, under "1@" and under "2-4@", since
    // 5, 21 and 22 years take three different words in Ukrainian.
    for (const char* age : {"1@month", "2-4@months", "months", "1@year", "1@years", "2-4@years", "years"})
        texts.push_back(age);
    // The names stand here by hand for the english[i] entry of kNonLiteralCalls, so a vehicle
    // added there has to be added here too. "name@Plough" is looked up with its context.
    for (const char* vehicle :
         {"Wagon", "name@Plough", "Trade wagon", "Cart", "Fishing boat", "Trade boat", "Mining cart"})
        texts.push_back(vehicle);
    // An action's name is at the same time its key in the dictionary, so the default bindings
    // supply the texts directly.
    for (const hotkey& binding : initDefaultHotkeys())
        if (narrowKey(binding.m_sAction) != "Rotate building 180 degrees") // shown in English
            texts.push_back(narrowKey(binding.m_sAction));
    for (const keyName& key : gaKeyNames) {
        const std::string name = narrowKey(key.m_sName);
        // Names that read the same in both languages: one character, F and up to two digits, or a
        // keypad key. "W", "F12" and "Num /" are left out, while "LMB" goes on to the next test.
        // Comparing rfind(..., 0) with 0 asks whether the name starts with "Num ".
        const bool single = name.size() == 1 || (name[0] == 'F' && name.size() <= 3) || name.rfind("Num ", 0) == 0;
        // A key name added to the table is expected to have a row unless the rule above or
        // kEnglishKeyNames exempts it.
        if (!single && !kEnglishKeyNames.count(name)) texts.push_back(name);
    }
    // getKeyName gives this for a code that has no row in the key table, so it is added apart from
    // the walk over the rows.
    texts.push_back("unknown");
    // The world map's table keeps the towns' untranslated names, which are the keys.
    for (const worldMapTownRow& town : worldMapTownTable()) texts.push_back(town.m_szName);
    // The texts behind the noWorkerText entry of kNonLiteralCalls: loading and unloading, for the
    // wagon and for the boat.
    for (const char* text : {"No worker to unload trade wagon", "No worker to load trade wagon",
                             "No worker to unload trade boat", "No worker to load trade boat"})
        texts.push_back(text);

    std::string missing;
    // The texts already carry their context where they have one, so they are looked up as they
    // stand.
    for (const std::string& text : texts)
        if (!dictionaryKeys().count(text)) missing += "\"" + text + "\"\n";
    EXPECT_TRUE(missing.empty()) << "texts without a row:\n" << missing;
}

// Start-up with Ukrainian chosen: the HUD's texts come out translated.
TEST(TranslationCoverage, UkrainianAtStartUpTranslatesTheHud)
{
    morvena ui;
    ui.m_aLanguages.push(new language(str("Ukrainian")));
    // Points at a local of this test, so it has to be cleared before the test returns.
    gpMorvena = &ui;
    ui.loadLanguage("Ukrainian", gaTranslationTable);
    ui.selectLanguage("Ukrainian");
    setTranslateHook(&::translate); // as the UI system's start-up sets it

    // The checks from here on are EXPECT and not ASSERT, so a failed one still reaches the reset
    // at the end. An ASSERT would return early and leave gpMorvena pointing at a destroyed object.
    EXPECT_TRUE(hud::tr("Pause") == wstr(u"Пауза"));
    EXPECT_TRUE(hud::tr("Next", "page@") == wstr(u"Далі"));
    EXPECT_TRUE(hud::tr("Hold Shift to continue all") == wstr(u"Утримуйте Shift, щоб продовжити все"));
    EXPECT_TRUE(foundingText(true, 0) == wstr(u"Поселення засноване цьогоріч"));
    // The count picks the word: 3 takes the form for 2 to 4, the same as in "2 роки".
    EXPECT_TRUE(foundingText(true, 3) == wstr(u"3 роки від заснування поселення"));
    // The tooltip joins two translations, the action and the name of its key in brackets. Space
    // has a Ukrainian name; the 2 of the next line is a single character and stays as it is.
    EXPECT_TRUE(speedTooltip("Pause game") == wstr(u"Пауза [Пробіл]"));
    EXPECT_TRUE(speedTooltip("Game speed x5") == wstr(u"Швидкість гри x5 [2]"));

    // Returns the globals to the state the table test above asserts, whichever of the two runs
    // first.
    setTranslateHook(nullptr);
    gpMorvena = nullptr;
}

} // namespace
