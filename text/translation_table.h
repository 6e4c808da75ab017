#pragma once

#include "core/chunk_array.h"
#include "text/text_record.h"

// The Ukrainian dictionary: English text (with an optional "context@" prefix)
// to its Ukrainian form. Start-up loads it as the language "Ukrainian".
extern const chunk_array<textRecord> gaTranslationTable;
