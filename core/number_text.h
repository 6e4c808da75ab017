#pragma once

#include "core/str.h"

// Every word a core text shows goes through this hook. The UI system object
// installs its translation once the languages are loaded; until then (and
// after setTranslateHook(nullptr)) the English text is shown. The hook gets
// the English text and a context such as "1@"; the dictionary key is
// context + text.
using translateHook = void (*)(wstr& out, const str& text, const str& context);
void setTranslateHook(translateHook hook);
wstr translateWord(const str& text, const str& context = str());

// "0" for exactly 0, "<1" below 1 in magnitude, else the rounded amount.
wstr formatAmount(float amount);

// An age in years as shown in panels: "newborn" (or "less than a month"),
// "N month(s)" below a year, else "N year(s)". The English word is singular
// for 1 alone; the contexts "1@" and "2-4@" pick the dictionary's plural
// forms (Ukrainian: 1, 21, 101 but not 11 or 111; 2-4, 22-24 but not 12-14).
wstr formatAge(float ageInYears, bool animal, bool monthText);
