#pragma once

#include "core/chunk_array.h"
#include "ent/resource.h"

// Orders resources by their display name in the current language, unit by
// unit of the text (so Cyrillic sorts by its code units), a name that is a
// proper prefix of another first. The resource choices of panels list their
// goods in this order.
bool compareResourceNames(const ent::resource::type& a, const ent::resource::type& b);
void sortByResourceName(chunk_array<ent::resource::type>& types);
