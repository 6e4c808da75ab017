/*
 * Turns setting values into captions and lists of choices for the options page. One static table,
 * looked up by settings key, feeds both optionEntries(), which lists every choice, and
 * optionCaption(), which finds the one matching the stored value. Resolutions do not come from the
 * table: they are worked out from the sizes passed in. A new key needs its entries in the table
 * and, for its caption, a branch in storedValue().
 */
#include "menus/option_lists.h"

#include "app/localisation.h"
#include "core/utf.h"

#include <cmath>
#include <cstring>

namespace {

// The caption is either a key for translated() or finished UTF-8 text, as bTranslated says.
struct rawEntry {
    const char* pCaption;
    float flValue;
    bool bTranslated;
};

// iFallback is an index into aEntries, not a value, and must stay within it when entries are added
// or removed.
struct listTable {
    const char* pKey;
    std::vector<rawEntry> aEntries;
    // The entry shown for a stored value that no entry has.
    int iFallback;
};

// Built on the first call and kept, so the pointers findTable() hands out stay valid.
const std::vector<listTable>& listTables()
{
    // clang-format off
    static const std::vector<listTable> tables = {
        {"iTextureQuality", {{"Normal", 1, true}, {"Lower", 2, true}, {"Even lower", 4, true}, {"The lowest", 8, true}}, 3},
        {"iShadowQuality", {{"Normal", 1, true}, {"Lower", 2, true}, {"No shadows", 0, true}}, 2},
        {"iReflectionQuality", {{"Normal", 1, true}, {"No reflection", 0, true}}, 1},
        {"iFpsLimit", {{"none", 0, true}, {"30", 30, false}, {"59", 59, false}, {"60", 60, false}}, 3},
        {"iAutosaveInterval",
         {{"none", 0, true}, {"2", 2, true}, {"5", 5, true}, {"8", 8, true}, {"10", 10, true}, {"15", 15, true}},
         0},
        {"iLanguage", {{"English", 0, false}, {"Українська", 1, false}}, 1},
        {"flUIScale",
         {{"80%", 0.8f, false}, {"90%", 0.9f, false}, {"100%", 1.0f, false}, {"120%", 1.2f, false},
          {"130%", 1.3f, false}, {"150%", 1.5f, false}, {"180%", 1.8f, false}, {"200%", 2.0f, false},
          {"250%", 2.5f, false}, {"300%", 3.0f, false}},
         2},
    };
    // clang-format on
    return tables;
}

const listTable* findTable(const char* key)
{
    for (const listTable& table : listTables())
        if (std::strcmp(table.pKey, key) == 0) return &table;
    return nullptr;
}

wstr entryCaption(const rawEntry& entry)
{
    return entry.bTranslated ? translated(entry.pCaption) : utf8ToWide(str(entry.pCaption));
}

// Covers the whole-number settings only; flUIScale is handled by optionCaption() before it gets
// here. An unknown key reads as 0.
int storedValue(const char* key, const settings& values)
{
    const std::string k(key);
    if (k == "iTextureQuality") return values.iTextureQuality;
    if (k == "iShadowQuality") return values.iShadowQuality;
    if (k == "iReflectionQuality") return values.iReflectionQuality;
    if (k == "iFpsLimit") return values.iFpsLimit;
    if (k == "iAutosaveInterval") return values.iAutosaveInterval;
    if (k == "iLanguage") return values.iLanguage;
    return 0;
}

// Each entry carries the mode in flValue and the fraction in flValue2. Sizes are cut to whole
// pixels: 1366 x 768 at 0.75 is 1024.5 x 576 and shows as "1024 x 576".
std::vector<optionEntry> sizedEntries(const displaySize& size, float mode, const char* suffix)
{
    std::vector<optionEntry> entries;
    for (const float coef : {1.0f, 0.75f, 0.5f, 0.25f}) {
        wstr caption;
        caption.format("%i x %i ", static_cast<int>(static_cast<float>(size.iWidth) * coef),
                       static_cast<int>(static_cast<float>(size.iHeight) * coef));
        entries.push_back({caption + translated(suffix), mode, coef});
    }
    return entries;
}

} // namespace

const std::vector<optionList>& valueOptionLists()
{
    static const std::vector<optionList> lists = {
        {"iTextureQuality", "Texture quality (restart required):", false},
        {"iShadowQuality", "Shadow quality (restart required):", false},
        {"iReflectionQuality", "Water reflection quality:", false},
        {"iFpsLimit", "FPS limit:", false},
        {"iAutosaveInterval", "Autosave interval, min:", false},
        {"iLanguage", "Language (restart required):", true},
    };
    return lists;
}

std::vector<optionEntry> optionEntries(const char* key)
{
    std::vector<optionEntry> entries;
    if (const listTable* table = findTable(key))
        for (const rawEntry& entry : table->aEntries) entries.push_back({entryCaption(entry), entry.flValue, 0});
    return entries;
}

wstr optionCaption(const char* key, const settings& values)
{
    const std::string k(key);
    wstr caption;
    if (k == "flUIScale") {
        // Rounded, not cut, because a float such as 1.3f times 100 may land just below 130.
        caption.format("%i%%", static_cast<int>(std::lround(values.flUIScale * 100.0f)));
        return caption;
    }
    const int value = storedValue(key, values);
    // Any interval other than 0 is shown as its number, even one the list lacks: 7 shows "7",
    // while 0 goes on to the table and shows "none".
    if (k == "iAutosaveInterval" && value != 0) {
        caption.format("%i", value);
        return caption;
    }
    const listTable* table = findTable(key);
    if (!table) return caption;
    for (const rawEntry& entry : table->aEntries)
        if (static_cast<int>(entry.flValue) == value) return entryCaption(entry);
    // An FPS limit of 144 matches no entry, so fallback 3 is shown, which is "60". Only the
    // caption changes; the stored value is left alone.
    return entryCaption(table->aEntries[static_cast<size_t>(table->iFallback)]);
}

std::vector<optionEntry> resolutionEntries(const displaySize& workArea, const displaySize& screen)
{
    // Mode 0 stands for windowed and 1 for full screen; both groups run from the largest size
    // down.
    std::vector<optionEntry> entries = sizedEntries(workArea, 0, "(Taskbar visible)");
    for (optionEntry& entry : sizedEntries(screen, 1, "(Fullscreen)")) entries.push_back(entry);
    return entries;
}

wstr resolutionCaption(int width, int height, bool fullscreen)
{
    wstr caption;
    caption.format("%i x %i ", width, height);
    return caption + translated(fullscreen ? "(Fullscreen)" : "(Taskbar visible)");
}

displaySize (*gpWorkAreaSize)() = workAreaSize;
displaySize (*gpScreenSize)() = primaryDisplaySize;
