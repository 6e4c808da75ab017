#pragma once

#include "core/chunk_array.h"
#include "text/text_record.h"

// The help dialog's topic pages besides the building kinds, one table per
// language. Both hold the same keys in the same order; a record's text is the
// page's title and its body the page, one paragraph per line.
extern const chunk_array<textRecord> gaHelpTopicsEnglish;
extern const chunk_array<textRecord> gaHelpTopicsUkrainian;

// The names callers open the help dialog's pages by: the contents and the
// topics' keys, the same in every language.
namespace helpPage {
inline constexpr const char* CONTENTS = "index";
inline constexpr const char* MOVING_RESOURCES = "Moving resources";
inline constexpr const char* SEASONAL_HIRING = "Seasonal hiring";
inline constexpr const char* REPORTING_BUGS = "Reporting bugs";
} // namespace helpPage
