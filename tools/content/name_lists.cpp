// The name lists: Ukrainian names with their English spelling. Saved games
// keep indexes into these lists, so rows are only ever added at the end.
#include "content_step.h"
#include "tools/content_kit/name_list_writer.h"
#include "tools/content_kit/output_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace content {
namespace {

// A name's index is its zero-based place in this table, counted across each line and then down:
// Andrii is 0, Bohdan 1, Vasyl 2 and Hordii, the last, 61, so the next name added becomes 62. The
// rough alphabetical run ends at Yakym (34) and starts over at Hnat (35). Sorting the later names
// into the first run would renumber the rows after them: a new row before Hnat moves him to 36,
// and a save holding 35 would then show the new name. Deleting a row shifts the rest the same way.
constexpr FirstName kMaleNames[] = {
    {"Andrii", "Андрій"},       {"Bohdan", "Богдан"},
    {"Vasyl", "Василь"},        {"Viktor", "Віктор"},
    {"Volodymyr", "Володимир"}, {"Hryhorii", "Григорій"},
    {"Danylo", "Данило"},       {"Dmytro", "Дмитро"},
    {"Yevhen", "Євген"},        {"Ivan", "Іван"},
    {"Ihor", "Ігор"},           {"Yosyp", "Йосип"},
    {"Kyrylo", "Кирило"},       {"Kostiantyn", "Костянтин"},
    {"Levko", "Левко"},         {"Maksym", "Максим"},
    {"Mykola", "Микола"},       {"Mykhailo", "Михайло"},
    {"Nazar", "Назар"},         {"Oleh", "Олег"},
    {"Oleksandr", "Олександр"}, {"Oleksii", "Олексій"},
    {"Ostap", "Остап"},         {"Pavlo", "Павло"},
    {"Petro", "Петро"},         {"Roman", "Роман"},
    {"Semen", "Семен"},         {"Serhii", "Сергій"},
    {"Stepan", "Степан"},       {"Taras", "Тарас"},
    {"Tymofii", "Тимофій"},     {"Fedir", "Федір"},
    {"Yurii", "Юрій"},          {"Yaroslav", "Ярослав"},
    {"Yakym", "Яким"},          {"Hnat", "Гнат"},
    {"Zakhar", "Захар"},        {"Luka", "Лука"},
    {"Matvii", "Матвій"},       {"Orest", "Орест"},
    {"Panas", "Панас"},         {"Prokip", "Прокіп"},
    {"Sava", "Сава"},           {"Trokhym", "Трохим"},
    {"Ustym", "Устим"},         {"Kharyton", "Харитон"},
    {"Omelian", "Омелян"},      {"Vakula", "Вакула"},
    {"Hrytsko", "Грицько"},     {"Denys", "Денис"},
    {"Zynovii", "Зиновій"},     {"Klym", "Клим"},
    {"Myron", "Мирон"},         {"Nestor", "Нестор"},
    {"Okhrim", "Охрім"},        {"Tymish", "Тиміш"},
    {"Ilko", "Ілько"},          {"Yukhym", "Юхим"},
    {"Anton", "Антон"},         {"Borys", "Борис"},
    {"Havrylo", "Гаврило"},     {"Hordii", "Гордій"},
};

// Four names to a line here, so the index is four times the line's zero-based place plus the
// column: Kateryna, first on the second line, is 4, and Hafiia, last of the fifteenth, is 59. The
// list is counted apart from the male one and is two names shorter, so an index is good only with
// the list it was taken from: 60 is Havrylo there and past the end here. The spelling order is
// Latin first, then Cyrillic, as in the male table but the reverse of the surnames; both are
// string literals, so a swapped pair would still compile.
constexpr FirstName kFemaleNames[] = {
    {"Anna", "Анна"},          {"Hanna", "Ганна"},       {"Halyna", "Галина"},        {"Daryna", "Дарина"},
    {"Kateryna", "Катерина"},  {"Mariia", "Марія"},      {"Motria", "Мотря"},         {"Natalka", "Наталка"},
    {"Oksana", "Оксана"},      {"Olena", "Олена"},       {"Olha", "Ольга"},           {"Orysia", "Орися"},
    {"Paraska", "Параска"},    {"Solomiia", "Соломія"},  {"Tetiana", "Тетяна"},       {"Uliana", "Уляна"},
    {"Khrystyna", "Христина"}, {"Yavdokha", "Явдоха"},   {"Yaryna", "Ярина"},         {"Zoriana", "Зоряна"},
    {"Lesia", "Леся"},         {"Liudmyla", "Людмила"},  {"Mariana", "Мар'яна"},      {"Nadiia", "Надія"},
    {"Odarka", "Одарка"},      {"Pelaheia", "Пелагея"},  {"Sofiia", "Софія"},         {"Stefaniia", "Стефанія"},
    {"Fedora", "Федора"},      {"Khyma", "Хима"},        {"Vasylyna", "Василина"},    {"Vira", "Віра"},
    {"Horpyna", "Горпина"},    {"Yevdokiia", "Євдокія"}, {"Yelyzaveta", "Єлизавета"}, {"Zinaida", "Зінаїда"},
    {"Ivanna", "Іванна"},      {"Iryna", "Ірина"},       {"Kylyna", "Килина"},        {"Lukiia", "Лукія"},
    {"Liubov", "Любов"},       {"Malanka", "Маланка"},   {"Marta", "Марта"},          {"Myroslava", "Мирослава"},
    {"Nastia", "Настя"},       {"Nina", "Ніна"},         {"Olesia", "Олеся"},         {"Palazhka", "Палажка"},
    {"Romana", "Романа"},      {"Svitlana", "Світлана"}, {"Taisiia", "Таїсія"},       {"Ustyna", "Устина"},
    {"Frosyna", "Фросина"},    {"Domna", "Домна"},       {"Yevheniia", "Євгенія"},    {"Bohdana", "Богдана"},
    {"Viktoriia", "Вікторія"}, {"Yana", "Яна"},          {"Alina", "Аліна"},          {"Hafiia", "Гафія"},
};

// clang-format off
constexpr Surname kSurnames[] = {
    {"Коваленко", "Kovalenko", Declension::Unchanged}, {"Шевченко", "Shevchenko", Declension::Unchanged},
    {"Бондаренко", "Bondarenko", Declension::Unchanged}, {"Ткаченко", "Tkachenko", Declension::Unchanged},
    {"Кравченко", "Kravchenko", Declension::Unchanged}, {"Мельниченко", "Melnychenko", Declension::Unchanged},
    {"Петренко", "Petrenko", Declension::Unchanged}, {"Савченко", "Savchenko", Declension::Unchanged},
    {"Руденко", "Rudenko", Declension::Unchanged}, {"Марченко", "Marchenko", Declension::Unchanged},
    {"Лисенко", "Lysenko", Declension::Unchanged}, {"Гнатенко", "Hnatenko", Declension::Unchanged},
    {"Павленко", "Pavlenko", Declension::Unchanged}, {"Яременко", "Yaremenko", Declension::Unchanged},
    {"Тимошенко", "Tymoshenko", Declension::Unchanged}, {"Остапенко", "Ostapenko", Declension::Unchanged},
    {"Харченко", "Kharchenko", Declension::Unchanged}, {"Левченко", "Levchenko", Declension::Unchanged},
    {"Гончаренко", "Honcharenko", Declension::Unchanged}, {"Мироненко", "Myronenko", Declension::Unchanged},
    {"Даниленко", "Danylenko", Declension::Unchanged}, {"Клименко", "Klymenko", Declension::Unchanged},
    {"Литвиненко", "Lytvynenko", Declension::Unchanged}, {"Романенко", "Romanenko", Declension::Unchanged},
    {"Сидоренко", "Sydorenko", Declension::Unchanged}, {"Тищенко", "Tyshchenko", Declension::Unchanged},
    {"Юрченко", "Yurchenko", Declension::Unchanged}, {"Зінченко", "Zinchenko", Declension::Unchanged},
    {"Костенко", "Kostenko", Declension::Unchanged}, {"Федоренко", "Fedorenko", Declension::Unchanged},
    {"Гордієнко", "Hordiienko", Declension::Unchanged}, {"Проценко", "Protsenko", Declension::Unchanged},
    {"Кириленко", "Kyrylenko", Declension::Unchanged}, {"Назаренко", "Nazarenko", Declension::Unchanged},
    {"Бойко", "Boiko", Declension::Unchanged}, {"Головко", "Holovko", Declension::Unchanged},
    {"Шевчук", "Shevchuk", Declension::Unchanged}, {"Поліщук", "Polishchuk", Declension::Unchanged},
    {"Ковальчук", "Kovalchuk", Declension::Unchanged}, {"Бондарчук", "Bondarchuk", Declension::Unchanged},
    {"Кравчук", "Kravchuk", Declension::Unchanged}, {"Мельничук", "Melnychuk", Declension::Unchanged},
    {"Ткачук", "Tkachuk", Declension::Unchanged}, {"Савчук", "Savchuk", Declension::Unchanged},
    {"Марчук", "Marchuk", Declension::Unchanged}, {"Гнатюк", "Hnatiuk", Declension::Unchanged},
    {"Павлюк", "Pavliuk", Declension::Unchanged}, {"Романюк", "Romaniuk", Declension::Unchanged},
    {"Степанюк", "Stepaniuk", Declension::Unchanged}, {"Максимюк", "Maksymiuk", Declension::Unchanged},
    {"Дячук", "Diachuk", Declension::Unchanged}, {"Костюк", "Kostiuk", Declension::Unchanged},
    {"Семенюк", "Semeniuk", Declension::Unchanged}, {"Федорчук", "Fedorchuk", Declension::Unchanged},
    {"Присяжнюк", "Prysiazhniuk", Declension::Unchanged}, {"Климчук", "Klymchuk", Declension::Unchanged},
    {"Мельник", "Melnyk", Declension::Unchanged}, {"Гончар", "Honchar", Declension::Unchanged},
    {"Бондар", "Bondar", Declension::Unchanged}, {"Ткач", "Tkach", Declension::Unchanged},
    {"Олійник", "Oliinyk", Declension::Unchanged}, {"Шинкар", "Shynkar", Declension::Unchanged},
    {"Пасічник", "Pasichnyk", Declension::Unchanged}, {"Рибак", "Rybak", Declension::Unchanged},
    {"Стельмах", "Stelmakh", Declension::Unchanged}, {"Возняк", "Vozniak", Declension::Unchanged},
    {"Залізняк", "Zalizniak", Declension::Unchanged}, {"Гуцуляк", "Hutsuliak", Declension::Unchanged},
    {"Чумак", "Chumak", Declension::Unchanged}, {"Козак", "Kozak", Declension::Unchanged},
    {"Мороз", "Moroz", Declension::Unchanged}, {"Грабар", "Hrabar", Declension::Unchanged},
    {"Дорош", "Dorosh", Declension::Unchanged}, {"Кулик", "Kulyk", Declension::Unchanged},
    {"Сич", "Sych", Declension::Unchanged}, {"Черняк", "Cherniak", Declension::Unchanged},
    {"Коваль", "Koval", Declension::SoftSign}, {"Кушнір", "Kushnir", Declension::Unchanged},
    {"Ковальськ", "Kovalsk", Declension::Adjective}, {"Вишневськ", "Vyshnevsk", Declension::Adjective},
    {"Левицьк", "Levytsk", Declension::Adjective}, {"Кобилянськ", "Kobyliansk", Declension::Adjective},
    {"Грушевськ", "Hrushevsk", Declension::Adjective}, {"Острозьк", "Ostrozk", Declension::Adjective},
    {"Садовськ", "Sadovsk", Declension::Adjective}, {"Білецьк", "Biletsk", Declension::Adjective},
    {"Кропивницьк", "Kropyvnytsk", Declension::Adjective}, {"Городецьк", "Horodetsk", Declension::Adjective},
    {"Яворськ", "Yavorsk", Declension::Adjective}, {"Липинськ", "Lypynsk", Declension::Adjective},
    {"Томашівськ", "Tomashivsk", Declension::Adjective}, {"Бережн", "Berezhn", Declension::Adjective},
    {"Чорн", "Chorn", Declension::Adjective}, {"Біл", "Bil", Declension::Adjective},
    {"Довг", "Dovh", Declension::Adjective}, {"Заболотн", "Zabolotn", Declension::Adjective},
    {"Гаврилюк", "Havryliuk", Declension::Unchanged}, {"Ярошенко", "Yaroshenko", Declension::Unchanged},
    {"Демченко", "Demchenko", Declension::Unchanged}, {"Гребенюк", "Hrebeniuk", Declension::Unchanged},
    {"Ґудзь", "Gudz", Declension::SoftSign}, {"Ґонта", "Gonta", Declension::Unchanged},
};
// clang-format on

bool writeNameLists(const std::filesystem::path& gameDir)
{
    // The whole surname file is gathered in this one string before anything is written, so the
    // disk is first touched once all its rows are ready. It starts empty and gets no heading row
    // here: the first text in it is whatever surnameLine makes of Kovalenko.
    std::string surnames;
    // Rows are joined in table order with nothing put between them, so any line ending has to come
    // from surnameLine itself. Each row takes its Declension along, and that must fit how the name
    // is stored: adjective surnames stand in the table as bare stems, such as "Ковальськ" with
    // "Kovalsk", whose ending differs for a man and a woman, while Unchanged rows such as
    // "Мельник" are full words. SoftSign marks the two names ending in "ь", Коваль and Ґудзь. A
    // full adjective form entered as a stem would carry its ending twice once one is added.
    for (const Surname& s : kSurnames) surnames += surnameLine(s);
    // The chain stops at the first write that fails: the later lists are then neither built nor
    // written, and the step returns false. Nothing here removes files already written, so a
    // failure on the male names leaves the new surnames.csv in place beside whatever first-name
    // files were there before. No row counts are passed, so a name added to a table needs no edit
    // here.
    return writeGameFile(gameDir, "surnames.csv", surnames) &&
           writeGameFile(gameDir, "male_names.csv", firstNameFile(kMaleNames, 101)) &&
           writeGameFile(gameDir, "female_names.csv", firstNameFile(kFemaleNames, 202));
}

} // namespace
} // namespace content

// This stands outside namespace content, so the function needs its qualified name; the unnamed
// namespace round it does not get in the way, as its members are found through content within the
// same source. Where several sources are compiled as one, their unnamed namespaces inside content
// merge too, so names such as kSurnames or writeNameLists must not be defined again in another
// source of that group.
CONTENT_STEP(name_lists, content::writeNameLists);
