/*
 * Checks the mapping from SDL's physical keys to Windows virtual key codes in both directions. One
 * table pairs each key with its expected code; the tests walk it forwards to confirm the codes,
 * then scan the whole scancode range to find keys that wrongly give the same code. The last test
 * starts instead from the key names in gaKeyNames and asks whether some key can produce each code.
 */
#include "platform/virtual_keys.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One expected pairing. The name serves only to label failures; the scancode is the input and
// iCode the result that scancodeToVirtualKey must give.
struct keyRow {
    const char* sName;
    SDL_Scancode scancode;
    int iCode;
};

// Every keyboard row of the key-name table, with the physical key that must
// give its code. Mouse buttons and wheel steps do not come from the keyboard.
// clang-format off
const keyRow kBindableKeys[] = {
    {"Backspace", SDL_SCANCODE_BACKSPACE, 8}, {"Tab", SDL_SCANCODE_TAB, 9},
    {"Enter", SDL_SCANCODE_RETURN, 13}, {"Shift", SDL_SCANCODE_LSHIFT, 16},
    {"Ctrl", SDL_SCANCODE_LCTRL, 17}, {"Alt", SDL_SCANCODE_LALT, 18},
    {"Pause", SDL_SCANCODE_PAUSE, 19}, {"Caps Lock", SDL_SCANCODE_CAPSLOCK, 20},
    {"Space", SDL_SCANCODE_SPACE, 32}, {"Page Up", SDL_SCANCODE_PAGEUP, 33},
    {"Page Down", SDL_SCANCODE_PAGEDOWN, 34}, {"End", SDL_SCANCODE_END, 35},
    {"Home", SDL_SCANCODE_HOME, 36}, {"Left", SDL_SCANCODE_LEFT, 37},
    {"Up", SDL_SCANCODE_UP, 38}, {"Right", SDL_SCANCODE_RIGHT, 39},
    {"Down", SDL_SCANCODE_DOWN, 40}, {"Insert", SDL_SCANCODE_INSERT, 45},
    {"Delete", SDL_SCANCODE_DELETE, 46}, {"Num 0", SDL_SCANCODE_KP_0, 96},
    {"Num 1", SDL_SCANCODE_KP_1, 97}, {"Num 2", SDL_SCANCODE_KP_2, 98},
    {"Num 3", SDL_SCANCODE_KP_3, 99}, {"Num 4", SDL_SCANCODE_KP_4, 100},
    {"Num 5", SDL_SCANCODE_KP_5, 101}, {"Num 6", SDL_SCANCODE_KP_6, 102},
    {"Num 7", SDL_SCANCODE_KP_7, 103}, {"Num 8", SDL_SCANCODE_KP_8, 104},
    {"Num 9", SDL_SCANCODE_KP_9, 105}, {"Num *", SDL_SCANCODE_KP_MULTIPLY, 106},
    {"Num +", SDL_SCANCODE_KP_PLUS, 107}, {"Num -", SDL_SCANCODE_KP_MINUS, 109},
    {"Num .", SDL_SCANCODE_KP_PERIOD, 110}, {"Num /", SDL_SCANCODE_KP_DIVIDE, 111},
    {"F1", SDL_SCANCODE_F1, 112}, {"F2", SDL_SCANCODE_F2, 113}, {"F3", SDL_SCANCODE_F3, 114},
    {"F4", SDL_SCANCODE_F4, 115}, {"F5", SDL_SCANCODE_F5, 116}, {"F6", SDL_SCANCODE_F6, 117},
    {"F7", SDL_SCANCODE_F7, 118}, {"F8", SDL_SCANCODE_F8, 119}, {"F9", SDL_SCANCODE_F9, 120},
    {"F10", SDL_SCANCODE_F10, 121}, {"F11", SDL_SCANCODE_F11, 122}, {"F12", SDL_SCANCODE_F12, 123},
    {"~", SDL_SCANCODE_GRAVE, 192}, {"1", SDL_SCANCODE_1, 49}, {"2", SDL_SCANCODE_2, 50},
    {"3", SDL_SCANCODE_3, 51}, {"4", SDL_SCANCODE_4, 52}, {"5", SDL_SCANCODE_5, 53},
    {"6", SDL_SCANCODE_6, 54}, {"7", SDL_SCANCODE_7, 55}, {"8", SDL_SCANCODE_8, 56},
    {"9", SDL_SCANCODE_9, 57}, {"0", SDL_SCANCODE_0, 48}, {"-", SDL_SCANCODE_MINUS, 189},
    {"=", SDL_SCANCODE_EQUALS, 187}, {"A", SDL_SCANCODE_A, 65}, {"B", SDL_SCANCODE_B, 66},
    {"C", SDL_SCANCODE_C, 67}, {"D", SDL_SCANCODE_D, 68}, {"E", SDL_SCANCODE_E, 69},
    {"F", SDL_SCANCODE_F, 70}, {"G", SDL_SCANCODE_G, 71}, {"H", SDL_SCANCODE_H, 72},
    {"I", SDL_SCANCODE_I, 73}, {"J", SDL_SCANCODE_J, 74}, {"K", SDL_SCANCODE_K, 75},
    {"L", SDL_SCANCODE_L, 76}, {"M", SDL_SCANCODE_M, 77}, {"N", SDL_SCANCODE_N, 78},
    {"O", SDL_SCANCODE_O, 79}, {"P", SDL_SCANCODE_P, 80}, {"Q", SDL_SCANCODE_Q, 81},
    {"R", SDL_SCANCODE_R, 82}, {"S", SDL_SCANCODE_S, 83}, {"T", SDL_SCANCODE_T, 84},
    {"U", SDL_SCANCODE_U, 85}, {"V", SDL_SCANCODE_V, 86}, {"W", SDL_SCANCODE_W, 87},
    {"X", SDL_SCANCODE_X, 88}, {"Y", SDL_SCANCODE_Y, 89}, {"Z", SDL_SCANCODE_Z, 90},
    {"[", SDL_SCANCODE_LEFTBRACKET, 219}, {"]", SDL_SCANCODE_RIGHTBRACKET, 221},
    {"\\", SDL_SCANCODE_BACKSLASH, 220}, {",", SDL_SCANCODE_COMMA, 188},
    {".", SDL_SCANCODE_PERIOD, 190}, {"/", SDL_SCANCODE_SLASH, 191},
    {";", SDL_SCANCODE_SEMICOLON, 186}, {"'", SDL_SCANCODE_APOSTROPHE, 222},
};
// clang-format on

TEST(VirtualKeys, EveryBindableKeyGivesItsCode)
{
    // The codes are written as plain numbers, so a wrong constant in the mapping can't also hide
    // in the expectation.
    for (const keyRow& row : kBindableKeys) EXPECT_EQ(scancodeToVirtualKey(row.scancode), row.iCode) << row.sName;
}

TEST(VirtualKeys, BothSidesOfModifiersAndBothEntersShareOneCode)
{
    // The left-hand keys and the main Enter are covered by the table, so these checks complete
    // each pair. A binding to Shift, code 16, therefore works with either Shift key.
    EXPECT_EQ(scancodeToVirtualKey(SDL_SCANCODE_RSHIFT), VK_SHIFT);
    EXPECT_EQ(scancodeToVirtualKey(SDL_SCANCODE_RCTRL), VK_CONTROL);
    EXPECT_EQ(scancodeToVirtualKey(SDL_SCANCODE_RALT), VK_MENU);
    EXPECT_EQ(scancodeToVirtualKey(SDL_SCANCODE_KP_ENTER), VK_RETURN);
}

TEST(VirtualKeys, EscapeIsAKeyButUnknownScancodesGiveNothing)
{
    // Escape is absent from the table of bindable keys but must still translate. Keys without a
    // counterpart give 0, which no row of the table uses, so callers can take it as no key.
    EXPECT_EQ(scancodeToVirtualKey(SDL_SCANCODE_ESCAPE), VK_ESCAPE);
    EXPECT_EQ(scancodeToVirtualKey(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(scancodeToVirtualKey(SDL_SCANCODE_AUDIOPLAY), 0);
}

TEST(VirtualKeys, NoTwoKeyboardKeysOfDifferentMeaningCollide)
{
    // Each code of the table comes from exactly the keys listed for it above,
    // apart from the deliberate left/right and keypad-Enter sharing.
    std::set<SDL_Scancode> shared = {SDL_SCANCODE_RSHIFT,   SDL_SCANCODE_RCTRL,   SDL_SCANCODE_RALT,
                                     SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_RETURN2, SDL_SCANCODE_NONUSHASH};
    // For each row, every scancode but its own and the shared ones must give another code. If F1
    // also gave 113, for example, the F2 row would fail and name F1's scancode. Shared keys are
    // skipped for all rows, not just for the key they double, so their codes are pinned down only
    // where another test names them.
    for (const keyRow& row : kBindableKeys) {
        // Walks the full numeric range, including values SDL gives no name, so a stray mapping
        // outside the table is found too.
        for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
            auto scancode = static_cast<SDL_Scancode>(s);
            if (scancode != row.scancode && !shared.count(scancode)) {
                EXPECT_NE(scancodeToVirtualKey(scancode), row.iCode) << row.sName << " also from scancode " << s;
            }
        }
    }
}

} // namespace

#include "text/key_name.h"

namespace {

TEST(VirtualKeys, EveryKeyOfTheKeyNameTableCanBePressed)
{
    // Codes a keyboard isn't expected to give: 1, 2, 4, 5 and 6 are the Windows mouse button
    // codes, and the two negative ones are exempt as well. A new name for something other than a
    // key has to be added here, or the test will fail.
    const std::set<int> notFromKeys = {1, 2, 4, 5, 6, -1000, -2000};
    std::set<int> reachable;
    // Collects the codes of all scancodes once, so each name needs just a lookup. Keys sharing a
    // code collapse into one entry, which is enough because only reachability matters.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) reachable.insert(scancodeToVirtualKey(static_cast<SDL_Scancode>(s)));
    // Goes through the program's own name table rather than the list above, so a name added there
    // with a code no key produces is caught even if kBindableKeys wasn't extended.
    for (const keyName& row : gaKeyNames) {
        if (!notFromKeys.count(row.m_iCode)) {
            EXPECT_TRUE(reachable.count(row.m_iCode)) << row.m_sName.c_str() << " " << row.m_iCode;
        }
    }
}

} // namespace
