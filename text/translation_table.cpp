/*
 * Builds the Ukrainian dictionary once, during static initialisation, by pushing one record per
 * English text into a local table and returning it. The English text itself is the key, so it has
 * to match what the interface asks for to the letter, including case, colons and spaces. Rewording
 * an English text in the interface therefore means changing its key here too.
 */
#include "text/translation_table.h"

#include "menus/bug_report.h"

namespace {

chunk_array<textRecord> buildTranslationTable()
{
    // Rows keep the order of the calls below; the groups are only for the reader.
    chunk_array<textRecord> table;
    // Uses the two-argument textRecord, so the body stays empty. It pushes without looking for the
    // key first, so adding a text twice gives two rows.
    auto add = [&](const char* key, const char16_t* text) { table.push(textRecord(str(key), wstr(text))); };

    // Why a building cannot be placed where the player points.
    add("Place is occupied", u"Місце зайняте");
    add("Inaccessible", u"Недоступно");
    add("Can't build on water", u"Не можна будувати на воді");
    add("Too long", u"Задовге");
    add("Too short", u"Закоротке");
    add("Can't be concave", u"Не може бути увігнутим");
    add("Uneven terrain", u"Нерівна місцевість");
    add("Should be placed by the water", u"Слід розмістити біля води");
    add("The first forestry can't be placed on trees", u"Перше лісництво не можна ставити на дерева");
    add("Need a cleared space for burial", u"Для поховань потрібне розчищене місце");
    add("A camp can't be placed on trees", u"Табір не можна ставити на дерева");
    add("Too close to another tree", u"Надто близько до іншого дерева");
    add("Not enough space on water", u"Недостатньо місця на воді");
    add("Can only have one town hall", u"Може бути лише одна ратуша");
    add("Too low", u"Занизько");
    add("Inaccessible trees on the other side", u"Недоступні дерева на іншому боці");
    add("The house should be inside the fenced area", u"Хата має бути в межах огорожі");
    add("The entrance is blocked", u"Вхід заблоковано");
    add("Need straighter coast segment", u"Потрібна пряміша ділянка берега");
    add("No water current", u"Немає течії");
    add("Need narrower river segment", u"Потрібна вужча ділянка річки");
    add("Not connected to trade routes", u"Не з'єднано з торговими шляхами");
    add("No accessible fishing spots", u"Немає доступних місць для риболовлі");
    add("The building should be inside the fenced area", u"Будівля має бути в межах огорожі");

    // The main menu, its pages and the credits.
    add("Continue", u"Продовжити");
    add("New game", u"Нова гра");
    add("Load", u"Завантажити");
    add("Save", u"Зберегти");
    add("Options", u"Налаштування");
    add("Exit", u"Вихід");
    add("Back", u"Назад");
    add("Delete", u"Видалити");
    add("Really delete", u"Справді видалити");
    add("Cancel", u"Скасувати");
    add("No saved games found", u"Збережених ігор не знайдено");
    add("Load last saved game", u"Завантажити останню збережену гру");
    add("Not in game", u"Гра не запущена");
    add("Get back to game", u"Повернутися до гри");
    add("Esc to continue", u"Esc, щоб продовжити");
    // Capitals are keys of their own: "OPTIONS" and "Options" are separate rows, because the
    // Ukrainian has to follow the same case.
    add("OPTIONS", u"НАЛАШТУВАННЯ");
    add("NEW GAME", u"НОВА ГРА");
    add("KEY BINDINGS", u"КЛАВІШІ");
    add("AUDIO", u"ЗВУК");
    add("LOAD GAME", u"ЗАВАНТАЖИТИ ГРУ");
    add("SAVE GAME", u"ЗБЕРЕГТИ ГРУ");
    add("Key bindings", u"Клавіші");
    add("Audio", u"Звук");
    add("Sound volume:", u"Гучність звуків:");
    add("Borderless window", u"Вікно без рамки");
    add("Restart required", u"Потрібен перезапуск");
    add("Map", u"Мапа");
    add("Choose the type of forest trees:", u"Оберіть тип лісових дерев:");
    add("Pines", u"Сосни");
    add("Spruces", u"Ялини");
    // The leading colon and space are part of the key and are kept in the translation, so the text
    // can follow on from whatever stands before it.
    add(": failed to open file for writing", u": не вдалося відкрити файл для запису");
    add(": failed to delete file", u": не вдалося видалити файл");
    add("Thank you for supporting Vadrel!", u"Дякуємо, що підтримуєте Vadrel!");
    add("Click here to learn more on reporting bugs", u"Натисніть тут, щоб дізнатися, як повідомити про помилку");
    // The key is a named constant, so the row follows a change to the English text by itself, but
    // the Ukrainian text must then be updated by hand.
    add(kBugReportParagraph,
        u"Vadrel ще в розробці. Про помилки повідомляйте в трекері проєкту, додавши файл log.txt "
        u"із Документи/Vadrel.");
    // Repeats the wording of kSoundCreditUkrainian, so a change to the credit has to be made in
    // both places.
    add(kSoundCredit, u"Звук гри створено за допомогою OpenAL Soft і libvorbis.");
    return table;
}

} // namespace

// Global initialisers in other source files may run before this one and must not read the table.
const chunk_array<textRecord> gaTranslationTable = buildTranslationTable();
