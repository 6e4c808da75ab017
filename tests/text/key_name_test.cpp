#include "settings/hotkey.h"
#include "text/key_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

TEST(KeyNames, LookupByCodeGivesTheNameOrUnknown)
{
    const struct {
        int32_t code;
        const char* name;
        // clang-format off
    } cases[] = {
        {1, "LMB"},         {5, "XMB 1"},   {kKeyWheelUp, "Wheel Up"}, {kKeyWheelDown, "Wheel Down"},
        // clang-format on
        {87, "W"},
        {48, "0"},
        {49, "1"},
        {192, "~"},
        {220, "\\"},
        {222, "'"},
        {106, "Num *"},
        {111, "Num /"},
        {189, "-"},
        {187, "="},
        {123, "F12"},
        // No row: unbound, Escape, the keypad separator, Num Lock, Scroll Lock,
        // left Shift, and codes outside any key.
        {kKeyUnbound, "unknown"},
        {kKeyEscape, "unknown"},
        {108, "unknown"},
        {144, "unknown"},
        {145, "unknown"},
        {160, "unknown"},
        {-1, "unknown"},
        {100000, "unknown"},
    };
    for (const auto& c : cases) EXPECT_TRUE(getKeyName(c.code) == c.name) << "code " << c.code;
}

// A lookup by code must find one row at most, and Escape must stay unbindable
// because it cancels the key listener.
TEST(KeyNames, TableHasDistinctNamesAndCodesAndNoEscape)
{
    ASSERT_EQ(gaKeyNames.size(), 100);
    std::set<std::string> names;
    std::set<int32_t> codes;
    for (int i = 0; i < gaKeyNames.size(); ++i) {
        const keyName& row = *gaKeyNames.at(i);
        const std::string name = row.m_sName.c_str();
        EXPECT_GE(name.size(), 1u);
        EXPECT_LE(name.size(), 10u);
        EXPECT_TRUE(names.insert(name).second) << "name " << name << " twice";
        EXPECT_TRUE(codes.insert(row.m_iCode).second) << "code " << row.m_iCode << " twice";
    }
    EXPECT_FALSE(codes.count(kKeyEscape));
    EXPECT_FALSE(codes.count(kKeyUnbound));
}

// Every default binding must be one the player could have made by pressing
// the key, or the key-bindings page would show it as unknown.
TEST(KeyNames, EveryDefaultBindingHasAName)
{
    const chunk_array<hotkey> defaults = initDefaultHotkeys();
    for (int i = 0; i < defaults.size(); ++i) {
        const hotkey& row = *defaults.at(i);
        if (row.m_iKey != kKeyUnbound) {
            EXPECT_NE(findKeyName(row.m_iKey), nullptr) << row.m_sAction.c_str();
        }
    }
}
