#pragma once
// Lines of the name lists in the form the world reads them: surnames with six
// ";"-separated forms, first names after a header line with a weight each.

#include <cstdint>
#include <span>
#include <string>

namespace content {

struct FirstName {
    const char* english;
    const char* ukrainian;
};

// How a surname changes for a woman and for the family as a whole (the
// Ukrainian family form is the genitive plural: "the Kovalenko family" is
// "родина Коваленків").
enum class Declension {
    Unchanged, // Коваленко, Шевчук, Мельник: the family form ends in -ів
    Adjective, // Ковальськ- / Чорн-: -ий, -а, -их; English -yi, -a
    SoftSign,  // Коваль: the family form replaces ь with -ів
};

struct Surname {
    const char* ukrainianStem; // the whole surname unless Adjective
    const char* englishStem;
    Declension declension;
};

// Ukrainian male, female, family; English male, female, family; ending in LF.
std::string surnameLine(const Surname& surname);

// The header line and one line per name with a weight of 1 to 10 drawn from
// the seed, so every run writes the same weights.
std::string firstNameFile(std::span<const FirstName> names, std::uint32_t seed);

} // namespace content
