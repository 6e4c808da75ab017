/*
 * Builds the semicolon-separated text of the name lists and returns it as strings. An adjective
 * surname takes fixed endings on its two stems; other surnames keep one form for man and woman,
 * and their last letter decides the family form. First names get a weight hashed from the seed and
 * their position.
 */
#include "name_list_writer.h"

#include "noise.h"

namespace content {
namespace {

// Drops the last UTF-8 character of s (the -о of Коваленко, the ь of Коваль).
std::string withoutLastLetter(std::string s)
{
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty()) s.pop_back();
    return s;
}

// Коваленко loses о and gives Коваленків, Коваль loses ь and gives Ковалів, while Шевчук keeps its
// consonant and gives Шевчуків.
std::string ukrainianFamilyForm(const std::string& male)
{
    const std::string stem = withoutLastLetter(male);
    const std::string lastLetter = male.substr(stem.size());
    if (lastLetter == "о" || lastLetter == "а" || lastLetter == "ь") return stem + "ів";
    return male + "ів";
}

} // namespace

std::string surnameLine(const Surname& s)
{
    std::string ukMale = s.ukrainianStem, ukFemale = s.ukrainianStem, ukFamily;
    std::string enMale = s.englishStem, enFemale = s.englishStem;
    if (s.declension == Declension::Adjective) {
        ukMale += "ий";
        ukFemale += "а";
        ukFamily = std::string(s.ukrainianStem) + "их";
        enMale += "yi";
        enFemale += "a";
    } else {
        ukFamily = ukrainianFamilyForm(ukMale);
    }
    return ukMale + ";" + ukFemale + ";" + ukFamily + ";" + enMale + ";" + enFemale + ";" + enMale + "\n";
}

std::string firstNameFile(std::span<const FirstName> names, std::uint32_t seed)
{
    std::string text = "english;ukrainian;weight\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The remainder 0 to 9 plus 1 gives 1 to 10. The index is hashed, not the name, so
        // inserting a name changes the weights of those after it.
        const int weight = 1 + static_cast<int>(hashCell(seed, static_cast<std::int32_t>(i), 0) % 10);
        text += std::string(names[i].english) + ";" + names[i].ukrainian + ";" + std::to_string(weight) + "\n";
    }
    return text;
}

} // namespace content
