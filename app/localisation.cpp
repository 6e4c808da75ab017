/*
 * Finds translated texts and pages by key in a language's records. Lookups go through findRecord,
 * which first brings a hash index up to date with the record list, so appending records needs no
 * index work. When no record matches, the requested text itself is widened and returned. Const
 * lookups change the index without a lock, so one language must not be searched from two threads
 * at once.
 */
#include "app/localisation.h"

language::language(const str& name) : m_sName(name) {}

namespace {

std::string_view view(const str& s) { return std::string_view(s.c_str(), static_cast<size_t>(s.length())); }

} // namespace

wstr widenText(std::string_view text)
{
    // Byte by byte, as the string class widens narrow literals.
    std::u16string units;
    units.reserve(text.size());
    // The signed step extends the sign even where char is unsigned: 0x41 becomes 0x0041, but 0xE9
    // becomes 0xFFE9.
    for (char c : text) units.push_back(static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(c))));
    return wstr::fromUnits(units.data(), static_cast<int32_t>(units.size()));
}

void language::catchUpIndex() const
{
    // Fewer records than were indexed means the list was cut or replaced, so stored positions may
    // be stale and the index is rebuilt.
    if (m_iIndexed > m_aRecords.size()) {
        m_index.clear();
        m_iIndexed = 0;
    }
    // try_emplace leaves an existing key alone, so of duplicate keys the first record wins.
    for (; m_iIndexed < m_aRecords.size(); ++m_iIndexed)
        m_index.try_emplace(std::string(view(m_aRecords[m_iIndexed].m_sKey)), m_iIndexed);
}

int language::findRecord(std::string_view key) const
{
    catchUpIndex();
    auto it = m_index.find(key);
    if (it == m_index.end()) return -1;
    if (view(m_aRecords[it->second].m_sKey) != key) {
        // A record was changed in place behind the index: start it again.
        m_index.clear();
        m_iIndexed = 0;
        // This recurses once at most: after the rebuild each indexed key matches its record.
        return findRecord(key);
    }
    return it->second;
}

int language::findRecord(const str& key) const { return findRecord(view(key)); }

void language::translate(wstr& out, const str& text, const str& context) const
{
    int i;
    if (context.isEmpty()) {
        i = findRecord(view(text));
    } else {
        // Context and text are joined without a separator: "menu" and "Start" look up "menuStart".
        std::string key;
        key.reserve(static_cast<size_t>(context.length() + text.length()));
        key.append(view(context)).append(view(text));
        i = findRecord(std::string_view(key));
    }
    out = i < 0 ? widenText(view(text)) : m_aRecords[i].m_sText;
}

void language::getBody(wstr& out, const str& key) const
{
    int i = findRecord(key);
    out = i < 0 ? widenText(view(key)) : m_aRecords[i].m_sBody;
}

void language::addRecords(const chunk_array<textRecord>& table)
{
    for (const textRecord& record : table) m_aRecords.push(record);
}

wstr translated(const char* text, const char* context)
{
    wstr out;
    translate(out, str(text), str(context));
    return out;
}
