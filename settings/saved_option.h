#pragma once

#include "core/str.h"

// Sets one option of gSavedSettings by its key, as the option lists and the
// audio sliders hand it over, then saves. Integer options take the value cut
// toward zero; "iFullscreen" sets full screen (value exactly 1) and takes the
// resolution coefficient from the second value. An unknown key changes
// nothing but still saves.
void setSavedOption(const str& key, const float& value, const float& secondValue);
