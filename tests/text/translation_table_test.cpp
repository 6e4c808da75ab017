/*
 * Tests the Ukrainian dictionary gaTranslationTable and the two arrays of help topics against
 * format rules, fixed samples and the terms listed in text/terms_uk.md. narrow() and units() turn
 * the game's strings into standard ones for searching and comparing, and utf8() makes wide text
 * printable in failure messages. findRow() scans the table directly, while the lookup tests load
 * the table into a language object and query that. The two tests that walk the rows for rules and
 * terms collect their failures in a list and assert once at the end. The tests share only constant
 * data, so they can run in any order.
 */
#include "text/bug_report.h"
#include "text/help_topics.h"
#include "text/translation_table.h"

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Copies exactly length() characters instead of stopping at the first zero one.
std::string narrow(const str& s) { return std::string(s.c_str(), static_cast<size_t>(s.length())); }

// The count is in 16-bit units, not bytes: a Cyrillic letter counts as one.
std::u16string units(const wstr& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.length())); }

// ASCII and Ukrainian letters as UTF-8, for failure messages.
std::string utf8(const std::u16string& s)
{
    std::string out;
    // Units are encoded one by one, without joining surrogate pairs; the characters inRange()
    // accepts never form any.
    for (char16_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Five high bits, then six low ones: for U+0456, 0x456 >> 6 is 0x11 and gives 0xD1,
            // and 0x456 & 0x3F is 0x16 and gives 0x96.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Reverses utf8() for the cells of the terms file, so they can be compared with the table's wide
// text.
std::u16string fromUtf8(const std::string& s)
{
    std::u16string out;
    // The loop header has no step because the branches advance i by the length of the sequence
    // they read.
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            // The masks drop the marker bits and also the sign bits a negative char brings when
            // widened. The bytes 0xD1 0x96 give 0x11 << 6 | 0x16, which is 0x456.
            out.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F)));
            i += 2;
        } else if (i + 2 < s.size()) {
            out.push_back(static_cast<char16_t>(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F)));
            i += 3;
        } else {
            // A sequence cut off by the end of the text stops the decoding; what was read before
            // it is still returned.
            break;
        }
    }
    return out;
}

// The printf conversions of a text in order ("%i", "%0.2f", "%%").
template <typename Text>
std::vector<std::string> placeholders(const Text& text)
{
    // Narrow keys and wide texts both give narrow strings here, which lets the two lists be
    // compared directly.
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        std::string conversion = "%";
        size_t j = i + 1;
        // The test against 0x80 is needed because the cast keeps only the low byte: the Cyrillic
        // letter U+0430 would become 0x30 and pass for the digit 0.
        while (j < text.size() && std::strchr("0123456789.-+ #", static_cast<char>(text[j])) && text[j] < 0x80)
            conversion.push_back(static_cast<char>(text[j++]));
        if (j < text.size() && text[j] < 0x80) conversion.push_back(static_cast<char>(text[j]));
        out.push_back(conversion);
        // Continues behind the conversion character, so the second sign of "%%" starts no
        // conversion of its own: "%i%%" gives "%i" and "%%".
        i = j;
    }
    return out;
}

// Accepts printable ASCII and U+0404 to U+0457. Line breaks, typographic quotes and dashes, and
// the letter U+0491 lie outside, so a text that holds one fails.
bool inRange(char16_t c) { return (c >= 0x20 && c < 0x7F) || (c >= 0x0404 && c <= 0x0457); }

// Works by fixed offsets and so does not depend on the C locale, which std::tolower does.
char16_t lower(char16_t c)
{
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);
    // This block lies 0x50 below its small letters, not 0x20: U+0406 becomes U+0456.
    if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);
    return c;
}

// Lets a lower-case stem be found where the word opens a text with a capital letter.
std::u16string lowered(std::u16string s)
{
    for (char16_t& c : s) c = lower(c);
    return s;
}

// The prefixes a key may carry, with their closing @. A row with a new context fails as unknown
// until its prefix is added here.
const std::set<std::string> kContexts = {"1@",
                                         "2-4@",
                                         "animal@",
                                         "horse@",
                                         "action@",
                                         "female@",
                                         "name@",
                                         "married@",
                                         "page@",
                                         "boatyard@",
                                         "male@",
                                         "plural@",
                                         "orchard_tree_type@",
                                         "until@"};

// Keys whose translation must be empty. The rule works both ways: an empty text under another key
// fails, and so does a filled one under these.
const std::set<std::string> kEmptyTranslations = {"BERRIES", "Roof shingle", "Roof tile", "JUG", "BEER", "PAPER"};

// Rows whose Ukrainian text the game's own writing fixes.
// clang-format off
const std::map<std::string, std::u16string> kFixedRows = {
    {"1@month", u"місяць"}, {"2-4@months", u"місяці"}, {"months", u"місяців"}, {"1@year", u"рік"},
    {"1@years", u"рік"}, {"2-4@years", u"роки"}, {"years", u"років"}, {"animal@newborn", u"менше місяця"}, {"newborn", u"немовля"},
    {"less than a month", u"менше місяця"}, {"horse@Male", u"Кінь"}, {"horse@Female", u"Кобила"},
    {"action@Plough", u"Орати"}, {"name@Plough", u"Плуг"}, {"Plough", u"Плуг"},
    {"female@Mayor:", u"Очільниця:"}, {"Mayor:", u"Очільник:"}, {"female@Manager:", u"Керівниця:"},
    {"Manager:", u"Керівник:"}, {"female@Teacher:", u"Учителька:"}, {"Teacher:", u"Учитель:"},
    {"male@ has died of old age", u" помер від старості"}, {"female@ has died of old age", u" померла від старості"},
    {"married@ and ", u" та "}, {" have married", u" одружилися"}, {"page@Next", u"Далі"},
    {"page@Previous", u"Назад"}, {"Next", u"Наступне"}, {"boatyard@Building a boat", u"Будується човен"},
    {"Building a boat", u"Будує човен"}, {"plural@Sheep", u"Вівці"}, {"Sheep", u"Вівця"},
    {"orchard_tree_type@Apricot", u"Абрикоси"}, {"orchard_tree_type@Cherry", u"Вишні"},
    {"orchard_tree_type@Apple", u"Яблука"}, {"January", u"Січень"}, {"until@January", u"січня"},
    {"May", u"Травень"}, {"until@May", u"травня"}, {"November", u"Листопад"}, {"until@November", u"листопада"},
    {"December", u"Грудень"}, {"until@December", u"грудня"},
    {"Removing trees. %i left", u"Усунення дерев. Залишилось %i"}, {"Need to remove %i trees", u"Необхідно зрубати дерев: %i"},
    {"Visiting for %i more days", u"Залишилось днів відвідування: %i "}, {"Pregnant (%i month)", u"Вагітна (%i-й місяць)"},
    {"%i more orders in queue", u"%i замовлень у черзі"}, {"distance: %i days", u"відстань: %i днів"},
    {"%i adults (%i men and %i women)", u"%i дорослих (%i чоловіків та %i жінок)"},
    {"Size: %i x %i x %i x %i = %i units", u"Розмір: %i x %i x %i x %i = %i одиниць"},
    {"Unemployment: %i%% (Men: %i%%, Women: %i%%)", u"Безробіття: %i%% (Чоловіки: %i%%, Жінки: %i%%)"},
    {"Wealth: %0.2f", u"Статок: %0.2f"}, {"Treasury: %1.2f", u"Скарбниця: %1.2f"},
    {"Spent %1.2f of %1.2f", u"Витрачено %1.2f з %1.2f"}, {", %i of %i", u", %i з %i"}, {" (max. %i)", u" (макс. %i)"},
    {"Settled ", u"Оселилися "}, {"recently", u"нещодавно"}, {" ago", u" тому"},
    {" from settlement started", u" від заснування поселення"}, {"Settlement started this year", u"Поселення засноване цьогоріч"},
    {"Can't find ", u"Ресурсу "}, {" anywhere", u" нема де взяти"}, {"Tanning until ", u"Гарбується до "},
    {"Mashing until ", u"Бродить до "}, {"Messenger from ", u"Гонець із "}, {" is visiting now", u" прибув до нашого міста"},
    {"Messenger arrived at ", u"Гонець прибув до "}, {" (by river)", u" (річкою)"}, {"Father ", u"Батько "},
    {"Demolition completed: ", u"Знесення завершено: "},
    {"No required resource in export stock (", u"Немає потрібного ресурсу для експорту ("},
    {"Thank you for supporting Vadrel!", u"Дякую, що підтримали Вадрел!"},
    {"Produces bricks from clay, sand, water and charcoal", u"Виробництво цегли з глини, піску, води та вугілля"},
    {"Produces broadcloth from wool", u"Виробництво сукна з вовни"},
    {"Give 5 hryvnyas from city treasury", u"Видати 5 гривень з міської скарбниці"},
    {"Language (restart required):", u"Мова (потрібен перезапуск):"}, {"Esc to continue", u"Esc щоб повернутись"},
    {"< To contents", u"< До змісту"}, {"Water", u"Вода"},
    // Labels the help pages quote.
    {"Move resources by wagon", u"Перемістити ресурси возом"}, {"Move resources by cart", u"Перемістити ресурси тачкою"},
    {"Apply to all", u"Застосувати скрізь"},
};
// clang-format on

const textRecord* findRow(const char* key)
{
    // Compares the whole key, with its context prefix, case and blanks, and returns the first
    // match. The loop variable must stay a reference, since its address is handed out and has to
    // point into the table itself. A key without a row gives null, which callers check before use.
    for (const textRecord& r : gaTranslationTable)
        if (narrow(r.m_sKey) == key) return &r;
    return nullptr;
}

// Walks every row once and names each failing row, so one run lists them all.
TEST(TranslationTable, EveryRowKeepsTheInvariants)
{
    std::set<std::string> keys;
    std::vector<std::string> failures;
    // Only records the failure, so the walk goes on, and one row can be listed for several
    // reasons.
    auto fail = [&](const std::string& key, const std::string& what) {
        failures.push_back("\"" + key + "\": " + what);
    };
    for (const textRecord& row : gaTranslationTable) {
        const std::string key = narrow(row.m_sKey);
        const std::u16string text = units(row.m_sText);
        if (key.empty()) fail(key, "empty key");
        // insert() reports false in second when the key is already there. findRow() would only
        // ever see the first of two such rows.
        if (!keys.insert(key).second) fail(key, "key twice");
        for (char c : key)
            if (static_cast<unsigned char>(c) >= 0x80 || c == '\n' || c == '\r' || c == '\t')
                fail(key, "key not plain ASCII on one line");
        std::string plain = key;
        // Splits "page@Next" at 4 into the context "page@" and the plain text "Next"; a key
        // without @ is plain text as a whole. The later checks compare the translation with the
        // plain part only.
        size_t at = key.find('@');
        if (at != std::string::npos) {
            std::string context = key.substr(0, at + 1);
            plain = key.substr(at + 1);
            if (!kContexts.count(context)) fail(key, "unknown context " + context);
            if (plain.find('@') != std::string::npos) fail(key, "more than one @");
        }
        if (!row.m_sBody.isEmpty()) fail(key, "has a body");
        // Order and form both count: printf takes its arguments by position, so swapped
        // conversions would read the wrong ones, and "%0.2f" does not match "%1.2f".
        if (placeholders(plain) != placeholders(text)) fail(key, "placeholders differ in " + utf8(text));
        // count() on a set is 0 or 1, so comparing it with the bool catches both an unexpected
        // empty text and an unexpected filled one.
        if (kEmptyTranslations.count(key) != text.empty())
            fail(key, text.empty() ? "empty translation" : "should be empty");
        // front() and back() need a character to read. The text can be empty by the rule above,
        // and the plain part is empty when a key ends in @.
        if (!text.empty() && !plain.empty()) {
            // Checked from key to text only; the translation may have a blank of its own, as the
            // one of "Visiting for %i more days" has at its end.
            if (plain.front() == ' ' && text.front() != u' ') fail(key, "leading blank not kept in " + utf8(text));
            if (plain.back() == ' ' && text.back() != u' ') fail(key, "trailing blank not kept in " + utf8(text));
        }
        for (char16_t c : text)
            if (!inRange(c)) fail(key, "character out of range in " + utf8(text));
    }
    // Pins the exact wording, so whoever changes one of these translations on purpose must change
    // kFixedRows too.
    for (const auto& [key, text] : kFixedRows) {
        const textRecord* row = findRow(key.c_str());
        if (!row)
            fail(key, "missing");
        else if (units(row->m_sText) != text)
            fail(key, "changed to " + utf8(units(row->m_sText)));
    }
    // These keys only have to exist; their wording is not compared here.
    for (const char* key : {"page@Next", "until@March", "orchard_tree_type@Cherry", "Trading boat", "Chortopil",
                            "New update available", kBugReportMenuLine})
        if (!findRow(key)) fail(key, "missing");
    // A lower bound, so that rows can be added freely while a loss of rows shows.
    EXPECT_GE(gaTranslationTable.size(), 1221);
    std::string all;
    for (const std::string& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << all;
}

TEST(TranslationTable, LookupThroughALanguage)
{
    language uk(str("Ukrainian"));
    uk.addRecords(gaTranslationTable);
    // Matching is exact in case and blanks: "water" and "Settled" without its blank come back
    // unchanged. A context never falls back to the plain row, so "Cow" with "plural@" stays
    // English although "Cow" alone has a translation. An empty translation counts as found, and
    // "BERRIES" gives an empty text, not its key.
    const struct {
        const char* text;
        const char* context;
        std::u16string expected;
    } cases[] = {
        {"Water", "", u"Вода"},
        {"water", "", u"water"},
        {"Settled ", "", u"Оселилися "},
        {"Settled", "", u"Settled"},
        {"Next", "", u"Наступне"},
        {"Next", "page@", u"Далі"},
        {"Sheep", "plural@", u"Вівці"},
        {"Cow", "plural@", u"Cow"}, // a context without its row stays English
        {"Cow", "", u"Корова"},
        {"BERRIES", "", u""},
        {"Rotate building 180 degrees", "", u"Rotate building 180 degrees"},
        {"March", "until@", u"березня"},
        {"Mayor:", "female@", u"Очільниця:"},
        {"Space", "", u"Пробіл"},
        {"Tab", "", u"Tab"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a result left from the case before can't pass for this one.
        wstr out;
        uk.translate(out, str(c.text), str(c.context));
        EXPECT_EQ(units(out), c.expected) << c.context << c.text;
    }
}

// Declared ahead because RowsUseTheTermsTable calls it before its definition.
bool usesTerm(const std::string& text, const std::string& term);

// Rows that use a term's English word in another sense (a horse's shoes are
// its horseshoes).
const std::set<std::string> kOtherSenses = {"A horse needs new shoes"};

// The index behind lookups finds what a plain scan of the rows finds.
TEST(TranslationTable, IndexedLookupAgreesWithTheScan)
{
    language uk(str("Ukrainian"));
    uk.addRecords(gaTranslationTable);
    for (int i = 0; i < gaTranslationTable.size(); ++i) {
        const str& key = gaTranslationTable[i].m_sKey;
        // The scan needs no bound: it stops at row i at the latest, whose key equals itself. If a
        // key stood twice, the index would have to give the first row.
        int first = 0;
        while (!(gaTranslationTable[first].m_sKey == key)) ++first;
        EXPECT_EQ(uk.findRecord(key), first) << narrow(key);
    }
    // An unknown key must give -1, which can't be mistaken for a row number.
    EXPECT_EQ(uk.findRecord(str("Not a key")), -1);
}

// One parsed row of the terms table beside the dictionary.
struct term {
    // Serves twice: as a whole key for findRow(), and in lower case as a word to look for inside
    // other keys.
    std::string sEnglish;
    std::u16string sUkrainian;
    std::u16string sStem; // empty: the stem changes through the forms
};

// If the file can't be opened, the first getline() fails and the result is empty; the caller's
// check on the number of terms catches that.
std::vector<term> readTerms()
{
    std::ifstream in(std::string(testSourceDir()) + "/text/terms_uk.md");
    std::vector<term> terms;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        // rfind() with position 0 tests only the start of the line. Lines before this header are
        // ignored, and nothing ends the table again, so later lines that start like a row are read
        // too.
        if (line.rfind("| English |", 0) == 0) {
            inTable = true;
            continue;
        }
        // The blank in the prefix also keeps out a separator line that starts with "|-".
        if (!inTable || line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cells;
        // Dropping the first bar makes the English column cell 0; otherwise an empty cell would
        // come before it.
        std::stringstream ss(line.substr(1));
        std::string cell;
        while (std::getline(ss, cell, '|')) {
            size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
            // A cell of blanks only has no first character to find, and substr() throws when it
            // starts at npos.
            cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
        }
        // Lines with fewer than three cells are skipped and further cells ignored. A lone "-"
        // means the term has no stem to check.
        if (cells.size() >= 3)
            terms.push_back({cells[0], fromUtf8(cells[1]), cells[2] == "-" ? u"" : fromUtf8(cells[2])});
    }
    return terms;
}

TEST(TranslationTable, RowsUseTheTermsTable)
{
    const std::vector<term> terms = readTerms();
    // Without this, an unread terms file would leave the loops nothing to check and the test would
    // pass.
    ASSERT_GT(terms.size(), 50u);
    std::vector<std::string> failures;
    for (const term& t : terms) {
        // A term needs no row of its own, but if it has one, the text must equal the table's word
        // exactly, capitals included.
        if (const textRecord* row = findRow(t.sEnglish.c_str()))
            if (units(row->m_sText) != t.sUkrainian) failures.push_back(t.sEnglish + ": " + utf8(units(row->m_sText)));
        if (t.sStem.empty()) continue;
        std::string lowerEnglish;
        // usesTerm() expects both strings in lower case. The cast to unsigned char matters because
        // std::tolower is undefined for negative values other than EOF.
        for (char c : t.sEnglish)
            lowerEnglish.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        for (const textRecord& row : gaTranslationTable) {
            std::string key = narrow(row.m_sKey);
            // Without an @, find() gives npos, and npos + 1 wraps to 0, so nothing is erased. For
            // "page@Next" it is 4 + 1 = 5, which leaves "Next".
            key.erase(0, key.find('@') + 1); // the context is no English text
            // Has to come before the lower-casing, as kOtherSenses holds the keys as they are
            // written.
            if (kOtherSenses.count(key)) continue;
            for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (row.m_sText.isEmpty() || !usesTerm(key, lowerEnglish)) continue;
            // Only the row's text is lower-cased, not the stem, so the terms file must give stems
            // in small letters.
            if (lowered(units(row.m_sText)).find(t.sStem) == std::u16string::npos)
                failures.push_back(t.sEnglish + " in \"" + narrow(row.m_sKey) + "\" without " + utf8(t.sStem) + ": " +
                                   utf8(units(row.m_sText)));
        }
    }
    std::string all;
    for (const std::string& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << all;
}

// Knows small ASCII letters only; digits, blanks and punctuation therefore count as the edge of a
// word.
bool isLetter(char c) { return c >= 'a' && c <= 'z'; }

// Whether the lower-case text uses the term as a word, singular or plural.
bool usesTerm(const std::string& text, const std::string& term)
{
    // A rejected occurrence doesn't end the search: in "firewood and wood" the first "wood" fails
    // on the letter before it, and the second one matches.
    for (size_t at = text.find(term); at != std::string::npos; at = text.find(term, at + 1)) {
        if (at > 0 && isLetter(text[at - 1])) continue;
        size_t end = at + term.size();
        // end is at most the size of the text, where compare() sees an empty piece and just
        // differs. With "brick" in "bricks", end is 5, the "s" matches and 6 is the size, so it
        // counts; in "brickyard" a letter follows and it does not.
        if (text.compare(end, 2, "es") == 0 && (end + 2 == text.size() || !isLetter(text[end + 2]))) return true;
        if (text.compare(end, 1, "s") == 0 && (end + 1 == text.size() || !isLetter(text[end + 1]))) return true;
        if (end == text.size() || !isLetter(text[end])) return true;
    }
    return false;
}

// The texts between pairs of double quotes.
std::vector<std::string> quotedTexts(const std::string& body)
{
    std::vector<std::string> out;
    for (size_t open = body.find('"'); open != std::string::npos;) {
        size_t close = body.find('"', open + 1);
        if (close == std::string::npos) break;
        out.push_back(body.substr(open + 1, close - open - 1));
        // The search goes on behind the closing quote, so the words between two quotations are not
        // taken for one. An opening quote without a partner ends the loop above.
        open = body.find('"', close + 1);
    }
    return out;
}

// Gives one part more than there are line breaks. An empty body yields one empty part, and a break
// at the end yields an empty last one, which the help test reports as a blank line.
std::vector<std::u16string> paragraphs(const std::u16string& body)
{
    std::vector<std::u16string> out;
    size_t start = 0;
    for (size_t nl; (nl = body.find(u'\n', start)) != std::u16string::npos; start = nl + 1)
        out.push_back(body.substr(start, nl - start));
    out.push_back(body.substr(start));
    return out;
}

TEST(HelpTopics, BothLanguagesHoldTheThreePages)
{
    // The loop below indexes three entries in both arrays, so a wrong size has to end the test
    // here.
    ASSERT_EQ(gaHelpTopicsEnglish.size(), 3);
    ASSERT_EQ(gaHelpTopicsUkrainian.size(), 3);
    const struct {
        const char* key;
        std::u16string ukrainianTitle;
        size_t paragraphs;
    } topics[] = {{"Moving resources", u"Переміщення ресурсів", 3},
                  {"Seasonal hiring", u"Керування сезонними роботами", 4},
                  {"Reporting bugs", u"Звітування про помилки", 7}};
    for (int i = 0; i < 3; ++i) {
        const textRecord& en = gaHelpTopicsEnglish[i];
        const textRecord& uk = gaHelpTopicsUkrainian[i];
        EXPECT_EQ(narrow(en.m_sKey), topics[i].key);
        // Both languages carry the same English key at the same index; only title and body differ.
        EXPECT_EQ(narrow(uk.m_sKey), topics[i].key);
        // The English title is the key itself, widened character by character, which works because
        // these keys are ASCII.
        EXPECT_EQ(units(en.m_sText), std::u16string(topics[i].key, topics[i].key + std::strlen(topics[i].key)));
        EXPECT_EQ(units(uk.m_sText), topics[i].ukrainianTitle);
        for (const textRecord* r : {&en, &uk}) {
            const std::u16string body = units(r->m_sBody);
            const std::vector<std::u16string> parts = paragraphs(body);
            EXPECT_EQ(parts.size(), topics[i].paragraphs) << topics[i].key;
            for (const std::u16string& p : parts) EXPECT_FALSE(p.empty()) << topics[i].key << ": blank line";
            // Line breaks are allowed here beside inRange(), because they separate the paragraphs
            // of a body.
            for (char16_t c : body)
                EXPECT_TRUE(inRange(c) || c == u'\n') << topics[i].key << ": " << static_cast<int>(c);
        }
    }
}

// A label the pages quote reads as the button does in that language, and the
// bug-report page names the same place as the main menu.
TEST(HelpTopics, QuotedLabelsAndTheBugReportPlaceMatchTheInterface)
{
    language uk(str("Ukrainian"));
    uk.addRecords(gaTranslationTable);
    for (int i = 0; i < 3; ++i) {
        // Narrowed because the labels cut from it serve as keys for findRow() and translate().
        const std::string enBody = utf8(units(gaHelpTopicsEnglish[i].m_sBody));
        const std::u16string ukBody = units(gaHelpTopicsUkrainian[i].m_sBody);
        for (const std::string& label : quotedTexts(enBody)) {
            if (label.find('/') != std::string::npos || label.find('.') != std::string::npos ||
                label.find('!') != std::string::npos)
                continue; // a file or folder name, not a label
            // Needed before the translation: a label without a row would come back in English and
            // hide the real cause.
            ASSERT_NE(findRow(label.c_str()), nullptr) << label;
            wstr translated;
            uk.translate(translated, str(label.c_str()), str(""));
            // The quotes are part of the search, so the page must quote the whole label and not
            // merely contain its words.
            EXPECT_NE(ukBody.find(u"\"" + units(translated) + u"\""), std::u16string::npos) << label;
        }
    }
    // The place is named in each language's own words: the Ukrainian texts
    // use the place's row, never the English name.
    const std::u16string place(kBugReportPlaceWide);
    const textRecord* placeRow = findRow(kBugReportPlace);
    ASSERT_NE(placeRow, nullptr);
    const std::u16string ukPlace = units(placeRow->m_sText);
    EXPECT_NE(units(gaHelpTopicsEnglish[2].m_sBody).find(place), std::u16string::npos);
    // The help page must use the very words of the place's row, so changing that translation means
    // changing the page as well.
    EXPECT_NE(units(gaHelpTopicsUkrainian[2].m_sBody).find(ukPlace), std::u16string::npos);
    EXPECT_EQ(units(gaHelpTopicsUkrainian[2].m_sBody).find(place), std::u16string::npos);
    const std::string menuLine = kBugReportMenuLine;
    // Cuts as many characters from the end as the place has: the menu line must end with it, and
    // so can't be shorter.
    EXPECT_EQ(menuLine.substr(menuLine.size() - std::strlen(kBugReportPlace)), kBugReportPlace);
    const textRecord* row = findRow(kBugReportMenuLine);
    ASSERT_NE(row, nullptr);
    const std::u16string text = units(row->m_sText);
    // The translated menu line must likewise end with the translated place.
    EXPECT_EQ(text.substr(text.size() - ukPlace.size()), ukPlace);
    EXPECT_EQ(text.find(place), std::u16string::npos);
    // Index 2 is the page "Reporting bugs" in both arrays.
    for (const textRecord* r : {&gaHelpTopicsEnglish[2], &gaHelpTopicsUkrainian[2]}) {
        const std::u16string body = units(r->m_sBody);
        EXPECT_NE(body.find(u"\"log.txt\""), std::u16string::npos);
        EXPECT_EQ(body.find(u"c:\\"), std::u16string::npos) << "a Windows path";
        EXPECT_EQ(body.find(u"@"), std::u16string::npos) << "an e-mail address";
    }
}

} // namespace
