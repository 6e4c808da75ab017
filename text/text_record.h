#pragma once

#include "core/str.h"

// One row of the text tables: an English key (optionally behind a context
// word and "@"), its translation or a help topic's title, and a help page.
struct textRecord {
    str m_sKey;
    wstr m_sText;
    wstr m_sBody;

    textRecord() = default;
    textRecord(const str& key, const wstr& text);
    textRecord(const str& key, const wstr& text, const wstr& body);
};
