/*
 * Sorts resource types in place by insertion, fetching both display names anew for each
 * comparison.
 */
#include "buildings/town/compare_resource_names.h"

#include <algorithm>

bool compareResourceNames(const ent::resource::type& a, const ent::resource::type& b)
{
    const wstr left = ent::resource::getNameByValue(a);
    const wstr right = ent::resource::getNameByValue(b);
    const char16_t* l = left.c_str();
    const char16_t* r = right.c_str();
    return std::lexicographical_compare(l, l + left.length(), r, r + right.length());
}

void sortByResourceName(chunk_array<ent::resource::type>& types)
{
    // An entry moves down only while its name is strictly less than its neighbour's, so equal
    // names keep their order.
    for (int32_t i = 1; i < types.size(); ++i)
        for (int32_t j = i; j > 0 && compareResourceNames(types[j], types[j - 1]); --j)
            std::swap(types[j], types[j - 1]);
}
