#pragma once

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/tables.h"

// One building type the build bar offers: its category (0 Houses .. 8
// Religion), entity type name and English title.
struct buildBarType {
    int m_iCategory;
    const char* m_szType;
    const char* m_szTitle;
};

constexpr int kBuildBarCategories = 9;
constexpr int kBuildBarTypeCount = 76;

// Every offered type in button order.
extern const buildBarType gaBuildBarTable[kBuildBarTypeCount];
// The English name of each category, the tooltip of its button.
extern const char* const gaBuildBarCategoryNames[kBuildBarCategories];

// gaBuildBarTypes (core/tables.h) holds the type names of the table once
// the bar is built; the copy tool accepts exactly these.
// The most rows of building buttons a page may hold, set when the bar is built.
extern int giBuildBarRows;

// Rows a page may hold on a screen of this height at this UI scale: at most
// 5, and at least 1 so a short window still shows buttons.
int buildBarRowsFor(float screenHeight, float uiScale);
