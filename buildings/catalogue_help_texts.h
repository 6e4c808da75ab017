#pragma once
// Player documentation of the kinds that have a help page, in English and
// Ukrainian.

struct catalogueHelpText {
    const char* m_szKind;
    const char16_t* m_szEnglish;
    const char16_t* m_szUkrainian;
};

// The help texts of a kind, null when it has none.
const catalogueHelpText* findCatalogueHelpText(const char* kind);
