/*
 * Translates interface texts and manages the chosen language. The free functions forward to
 * gpMorvena and still work when it is null: texts come back widened but untranslated, the language
 * name is English, and selecting or loading does nothing. A null m_pLanguage means English, which
 * needs no table.
 */
#include "app/localisation.h"
#include "app/morvena.h"

namespace {

const char* const kEnglish = "English";

// Borrows the characters of the str, so the view must not outlive it.
std::string_view view(const str& s) { return std::string_view(s.c_str(), static_cast<size_t>(s.length())); }

} // namespace

void morvena::translate(wstr& out, const str& text, const str& context) const
{
    if (m_pLanguage)
        m_pLanguage->translate(out, text, context);
    else
        out = widenText(view(text));
}

str morvena::getLanguageName() const { return m_pLanguage ? m_pLanguage->m_sName : str(kEnglish); }

language* morvena::findLanguage(const str& name) const
{
    for (language* lang : m_aLanguages)
        if (lang->m_sName == name) return lang;
    return nullptr;
}

void morvena::selectLanguage(const str& name)
{
    if (name == kEnglish) {
        m_pLanguage = nullptr;
        return;
    }
    // An unknown name leaves the current language selected.
    if (language* lang = findLanguage(name)) m_pLanguage = lang;
}

void morvena::loadLanguage(const str& name, const chunk_array<textRecord>& table)
{
    // Records for a language that createInterface did not add are ignored.
    if (language* lang = findLanguage(name)) lang->addRecords(table);
}

void translate(wstr& out, const str& text, const str& context)
{
    if (gpMorvena)
        gpMorvena->translate(out, text, context);
    else
        out = widenText(view(text));
}

str getLanguageName() { return gpMorvena ? gpMorvena->getLanguageName() : str(kEnglish); }

void selectLanguage(const str& name)
{
    if (gpMorvena) gpMorvena->selectLanguage(name);
}

void loadLanguage(const str& name, const chunk_array<textRecord>& table)
{
    if (gpMorvena) gpMorvena->loadLanguage(name, table);
}
