/*
 * Checks the text a plan shows for its type, first in English over the whole range of types and
 * then through a translation hook. The type selects the text, except that for two types the kind
 * of the first step decides between two texts. The hook is global, so the test that sets it must
 * also take it away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/localisation.h"
#include "core/number_text.h"
#include "ent/task.h"
#include "tests/support/headless_world.h"

namespace {

using ai::action;
using ai::task;

// Cuts characters down to one byte, which suits the English texts it is used on; Cyrillic would be
// mangled.
std::string narrow(const wstr& text)
{
    std::string out;
    for (int i = 0; i < text.length(); ++i) out += static_cast<char>(text[i]);
    return out;
}

// Makes a plan of the type with one step for each kind. The steps have no entity, as the
// description goes by their kinds.
std::unique_ptr<task> typed(int32_t type, std::vector<int32_t> kinds)
{
    auto t = std::make_unique<task>();
    t->m_iType = type;
    for (int32_t kind : kinds) t->addEntAction(nullptr, kind);
    return t;
}

const language& ukrainian()
{
    // Built once, on first use, and shared by later calls.
    static const language table = [] {
        language l(str("Ukrainian"));
        l.addRecords(chunk_array<textRecord>{
            textRecord(str("Fishing"), wstr(u"Рибалка")),
            textRecord(str("Chopping a tree"), wstr(u"Рубка дерева")),
            textRecord(str("Supplying resources"), wstr(u"Постачання ресурсів")),
        });
        return l;
    }();
    return table;
}

// Counts the calls of the hook. It is a global because the hook is a plain function without state,
// and a test using it must zero it first.
int gTranslations = 0;

void translateToUkrainian(wstr& out, const str& text, const str& context)
{
    ++gTranslations;
    ukrainian().translate(out, text, context);
}

} // namespace

TEST(TaskDescription, TextOfEveryType)
{
    struct descriptionCase {
        int32_t type;
        std::vector<int32_t> kinds;
        const char* text;
    };
    // Types 3 and 30 look at the first step: returning a cart or felling a tree changes the text
    // when it comes first, but not when another step stands before it.
    const std::vector<descriptionCase> cases = {
        {1, {}, "Constructing a building"},
        {3, {}, "Supplying resources to construction site"},
        {3, {action::RETURN_CART}, "Getting a cart back to parking"},
        {3, {action::TAKE_CART, action::RETURN_CART}, "Supplying resources to construction site"},
        {30, {}, "Getting a wooden log to forestry"},
        {30, {action::FELL_TREE}, "Chopping a tree"},
        {30, {action::CARRY_LOG}, "Chopping a tree"},
        {30, {action::WALK_AND_WAIT, action::FELL_TREE}, "Getting a wooden log to forestry"},
        {31, {}, "Waiting for a partner to help getting a log"},
        {52, {}, "Supplying resources"},
        {66, {}, "Supplying resources"},
        {67, {}, "Supplying resources"},
        {75, {}, "Supplying resources"},
        {54, {}, "Emptying building's storage"},
        {86, {}, "Harvesting a fruit tree"},
        {0, {}, ""},
        {38, {}, ""},
        {39, {action::FELL_TREE}, ""},
        {87, {}, ""},
        {-1, {}, ""},
    };
    for (const descriptionCase& c : cases) {
        EXPECT_EQ(narrow(typed(c.type, c.kinds)->getDescription()), c.text) << "type " << c.type;
    }
    // Every type from 1 to 86 but the two silent ones has a text of its own
    // (the supply types share one).
    std::set<std::string> texts;
    for (int32_t type = 1; type <= 86; ++type) {
        const std::string text = task::getTypeText(type, -1);
        EXPECT_EQ(text.empty(), type == 38 || type == 39) << type;
        texts.insert(text);
    }
    // 86 types less the 2 silent ones, less 3 because four supply types share one text, plus 1 for
    // the empty string the silent ones put in the set: 82.
    EXPECT_EQ(texts.size(), 86u - 2u - 3u + 1u);
}

TEST(TaskDescription, OtherLanguagesThroughTheDictionary)
{
    gTranslations = 0;
    setTranslateHook(&translateToUkrainian);
    EXPECT_EQ(typed(16, {})->getDescription(), wstr(u"Рибалка"));
    EXPECT_EQ(typed(30, {action::FELL_TREE})->getDescription(), wstr(u"Рубка дерева"));
    EXPECT_EQ(typed(67, {})->getDescription(), wstr(u"Постачання ресурсів"));
    // A text without a row reads in English.
    EXPECT_EQ(typed(17, {})->getDescription(), wstr(u"Salting fish"));
    // The missing row counts too: it was looked up before the English text was used.
    EXPECT_EQ(gTranslations, 4);
    // Types without a text stay empty and never reach the dictionary.
    EXPECT_TRUE(typed(38, {})->getDescription().isEmpty());
    EXPECT_TRUE(typed(200, {})->getDescription().isEmpty());
    EXPECT_EQ(gTranslations, 4);
    // Without this, later tests in the same process would read translated texts.
    setTranslateHook(nullptr);
}
