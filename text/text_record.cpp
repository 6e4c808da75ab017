/*
 * Both constructors copy their arguments; the shorter one leaves m_sBody default-constructed.
 */
#include "text/text_record.h"

textRecord::textRecord(const str& key, const wstr& text) : m_sKey(key), m_sText(text) {}

textRecord::textRecord(const str& key, const wstr& text, const wstr& body) : m_sKey(key), m_sText(text), m_sBody(body)
{
}
