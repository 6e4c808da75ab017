/*
 * Builds the help dialog's topic pages as two tables, one in English and one in Ukrainian, with
 * each record made by topic(). A record joins a key from helpPage, which is the same in both
 * languages, to a title and a body in the table's own language. Each body is one long string that
 * the compiler joins from adjacent literals, with the report place and the user folder spliced in
 * from bug_report.h. Both tables are filled during static initialisation, so a global initialiser
 * in another source file must not count on them being ready.
 */
#include "text/help_topics.h"

#include "text/bug_report.h"

// Where a page names a button it quotes the label as the interface shows it
// in that language, so a player can find it on screen.

namespace {

// Nothing is translated or looked up here: the title and body arrive as UTF-16 literals already in
// the page's language, while the key is a narrow string shared by both tables.
textRecord topic(const char* key, const char16_t* title, const char16_t* body)
{
    // The order follows the three-argument textRecord constructor: key, text, body. Title and body
    // are both wstr, so swapping them would still compile and put the whole page where its title
    // belongs.
    return textRecord(str(key), wstr(title), wstr(body));
}

} // namespace

// The report place is spliced in as a macro because a constexpr pointer cannot be joined to a
// literal. The place and folder macros have no prefix here and take the u of their neighbours, so
// each body stays a single UTF-16 string. A newline escape ends each paragraph but the last. A
// page added here needs its key in helpPage and a record at the same position in the Ukrainian
// table.
const chunk_array<textRecord> gaHelpTopicsEnglish = {
    topic(helpPage::MOVING_RESOURCES, u"Moving resources",
          u"Once a wagon shed or a cart shed has been built, you can order special deliveries by wagons or by "
          u"carts respectively.\n"
          u"Open the properties of the building the resources should leave and click \"Move resources by wagon\" "
          u"or \"Move resources by cart\". Enter the amount of the resource, confirm it with Enter or the arrow "
          u"button, and then simply click the building the resources should go to.\n"
          u"The order is carried out by a wagon shed or a cart shed in which special deliveries are enabled."),
    topic(helpPage::SEASONAL_HIRING, u"Seasonal hiring",
          u"Some productions need a different number of workers at different times of the year. You can use this "
          u"to move your workforce to wherever it is needed at the moment.\n"
          u"The hire options of each building set how many workers are hired in season and out of season, and "
          u"which months count as the season: tick the check boxes of those months.\n"
          u"The seasonal hiring options are available only while a counselor is hired at the town hall.\n"
          u"Using \"Apply to all\" in the hire options while seasonal hiring is on also applies the current number "
          u"of workers to all buildings of the same type."),
    topic(helpPage::REPORTING_BUGS, u"Reporting bugs",
          u"The game is still in development, so bugs and crashes are to be expected. Reporting them to me is part "
          u"of getting them fixed, and you may be the only player who meets a given problem, so without your report "
          u"it may stay unfixed.\n"
          u"The best way to report a bug is a new entry in the " VADREL_BUG_REPORT_PLACE u". Many reports may "
          u"arrive, so please be patient if my reply takes a while.\n"
          u"The most useful report contains a saved game with which I can reproduce the problem by following your "
          u"instructions. Saved games lie in the Vadrel folder of your Documents folder, usually "
          u"\"" VADREL_USER_FOLDER_EXAMPLE u"\".\n"
          u"Always add the file \"log.txt\" from the same folder. It is overwritten every time the game starts, so "
          u"it must be the one written by the run of the game that crashed.\n"
          u"White lines appearing in the town mean that the game could not find a path between their two end "
          u"points. Screenshots of them are very welcome.\n"
          u"Saved games of large towns (over 800 inhabitants) are welcome even when nothing is wrong: they help me "
          u"test new functionality and find problems.\n"
          u"Thank you!"),
};

// Only titles and bodies differ from the English table: the page titled "Керування сезонними
// роботами" is still found under the key "Seasonal hiring". The Ukrainian place macro carries its
// own u prefix and the folder macro has none, and both join with the u literals around them.
// Quoted labels are plain text, so "Застосувати скрізь" has to be changed by hand when the
// button's own translation changes.
const chunk_array<textRecord> gaHelpTopicsUkrainian = {
    topic(helpPage::MOVING_RESOURCES, u"Переміщення ресурсів",
          u"Коли збудовано возарню чи тачкарню, можна замовляти особливі перевезення возами чи тачками "
          u"відповідно.\n"
          u"У властивостях будівлі, з якої мають вирушити ресурси, натисніть \"Перемістити ресурси возом\" або "
          u"\"Перемістити ресурси тачкою\", введіть кількість ресурсу, підтвердіть клавішею Enter або кнопкою зі "
          u"стрілкою, а тоді просто клацніть на будівлю, куди ресурси мають прибути.\n"
          u"Замовлення виконує возарня чи тачкарня, у якій увімкнено особливі перевезення."),
    topic(helpPage::SEASONAL_HIRING, u"Керування сезонними роботами",
          u"Деяким виробництвам у різні пори року потрібна різна кількість працівників, і цим можна скористатися, "
          u"щоб перекидати робочі руки туди, де вони зараз потрібні.\n"
          u"Умови наймання кожної будівлі задають, скільки працівників наймати в сезон і поза сезоном, а також "
          u"які місяці вважати сезоном: позначте прапорці цих місяців.\n"
          u"Налаштування сезонних робіт доступні лише тоді, коли в ратуші найнято радника.\n"
          u"Якщо сезонні роботи увімкнено, кнопка \"Застосувати скрізь\" в умовах наймання застосовує також "
          u"поточну кількість працівників до всіх будівель того самого типу."),
    topic(helpPage::REPORTING_BUGS, u"Звітування про помилки",
          u"Гра ще в розробці, тож помилки та збої цілком можливі. Ваші звіти допомагають мені їх виправляти, а "
          u"ви можете виявитися єдиним гравцем, що натрапив на певну проблему, тож без вашого звіту вона може "
          u"лишитися невиправленою.\n"
          u"Найкраще повідомити про помилку новим записом тут: " VADREL_BUG_REPORT_PLACE_UKRAINIAN u". Звітів може "
          u"надходити багато, тож, будь ласка, не турбуйтеся, якщо моя відповідь забариться.\n"
          u"Найкорисніший звіт містить збережену гру, з якою я зможу відтворити проблему за вашими вказівками. "
          u"Збереження лежать у теці Vadrel у вашій теці документів, зазвичай \"" VADREL_USER_FOLDER_EXAMPLE u"\".\n"
          u"Завжди додавайте файл \"log.txt\" з тієї самої теки. Він перезаписується під час кожного запуску гри, "
          u"тож це має бути саме той файл, що його записав запуск гри, який завершився збоєм.\n"
          u"Білі лінії в місті означають, що гра не змогла знайти шлях між їхніми кінцями. Надсилайте, будь ласка, "
          u"їхні знімки екрана.\n"
          u"Збереження великих міст (понад 800 мешканців) стануть у пригоді, навіть коли все гаразд: вони "
          u"допомагають у тестуванні та оптимізації.\n"
          u"Дякую!"),
};
