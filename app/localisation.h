#pragma once

#include "core/chunk_array.h"
#include "core/str.h"
#include "text/text_record.h"
#include "text/translated.h"

#include <string>
#include <string_view>
#include <unordered_map>

// A named table of translations. Lookups go through an index of first
// occurrences that follows the records as they are appended (records are
// added, never renamed in place: a renamed key is found only under its old
// name until the index is rebuilt).
class language {
public:
    str m_sName;
    chunk_array<textRecord> m_aRecords;

    language() = default;
    explicit language(const str& name);

    // The text of the record keyed context + text; the English text (without
    // its context) when there is none.
    void translate(wstr& out, const str& text, const str& context) const;
    // The page of the record with that key; the key itself when there is none.
    void getBody(wstr& out, const str& key) const;
    // Index of the first record whose key equals key exactly, -1 when none.
    int findRecord(const str& key) const;
    int findRecord(std::string_view key) const;

    // Appends copies of every record of the table, in order.
    void addRecords(const chunk_array<textRecord>& table);

private:
    struct keyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using keyIndex = std::unordered_map<std::string, int, keyHash, std::equal_to<>>;

    void catchUpIndex() const;

    mutable keyIndex m_index;
    mutable int m_iIndexed = 0;
};

// The text widened unit by unit: what English shows.
wstr widenText(std::string_view text);

str getLanguageName();
void selectLanguage(const str& name);
void loadLanguage(const str& name, const chunk_array<textRecord>& table);
