/*
 * Tests the settings reader against files built byte by byte. A table pairs each file with the
 * expected result, whether a warning is logged, and the changes to default settings and bindings;
 * one loop runs all rows. A second test covers start-up, where the user's file goes into the
 * global settings and the return value tells whether a file existed.
 */
#include "settings/settings_reader.h"
#include "settings_fixture.h"

#include <functional>
#include <limits>

namespace {
using bindingCodes = std::vector<int32_t>;

// Takes the codes in table order, the order in which codesOf lists the real bindings, so the two
// vectors can be compared directly.
bindingCodes defaultCodes()
{
    bindingCodes codes;
    for (const auto& row : kDefaultBindingRows) codes.push_back(row.second);
    return codes;
}

// The position of the action in the default table is also its position in codes. A name that is
// not in the table changes nothing.
void rebind(bindingCodes& codes, const std::string& action, int32_t code)
{
    for (std::size_t i = 0; i < kDefaultBindingRows.size(); ++i)
        if (kDefaultBindingRows[i].first == action) codes[i] = code;
}

bindingCodes codesOf(const chunk_array<hotkey>& hotkeys)
{
    bindingCodes codes;
    for (int i = 0; i < hotkeys.size(); ++i) codes.push_back(hotkeys.at(i)->m_iKey);
    return codes;
}

// One row of the table. The expectation starts from defaults and applies only the differences, so
// a field that is not mentioned must keep its default.
struct readerCase {
    const char* pName;
    std::function<void(settingsBytes&)> fnBytes; // empty: no file at all
    settingsReadResult eResult;
    // Separate from the result, since a complete read can still warn about a single bad value,
    // while a file of another version is refused without a warning.
    bool bWarns;
    std::function<void(settings&, bindingCodes&)> fnExpect;
};

// Serves both for files that are refused and for files whose content must have no effect.
void nothingChanges(settings&, bindingCodes&) {}

// Not a number fails every ordered comparison, so a check such as "value <= 0" alone would let it
// through.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Versions 4 and 6 enclose the accepted 5. A count of zero or less is a complete file with no
// entries, and the bytes behind it are ignored.
const readerCase kReaderCases[] = {
    {"no file", nullptr, settingsReadResult::missing, false, nothingChanges},
    {"version 4", [](settingsBytes& b) { b.i32(4).i32(1).name("bVSync").u8(0); }, settingsReadResult::otherVersion,
     false, nothingChanges},
    {"version 6", [](settingsBytes& b) { b.i32(6).i32(1).name("bVSync").u8(0); }, settingsReadResult::otherVersion,
     false, nothingChanges},
    {"count 0", [](settingsBytes& b) { b.header(0).name("bVSync").u8(0); }, settingsReadResult::complete, false,
     nothingChanges},
    {"negative count", [](settingsBytes& b) { b.header(-3).name("bVSync").u8(0); }, settingsReadResult::complete, false,
     nothingChanges},
    {"one key", [](settingsBytes& b) { b.header(1).name("bVSync").u8(0); }, settingsReadResult::complete, false,
     [](settings& s, bindingCodes&) { s.bVSync = false; }},
    {"shuffled entries",
     [](settingsBytes& b) {
         // Six entries of mixed types in no fixed order: each key alone decides how many bytes its
         // value takes, so one wrong size would shift all that follow.
         b.header(6).name("iMusicInterval").i32(25).name("flUIScale").f32(1.5f).name("bBloom").u8(0);
         // The bindings are one entry with its own row count, each row being a name and a code.
         // Here 117 replaces the default 116.
         b.name("HotKeys").i32(1).name("Quick save").i32(117);
         b.name("iLanguage").i32(1).name("bConfineCursorToWindow").u8(1);
     },
     settingsReadResult::complete, false,
     [](settings& s, bindingCodes& k) {
         s.iMusicInterval = 25;
         s.flUIScale = 1.5f;
         s.bBloom = false;
         s.iLanguage = 1;
         s.bConfineCursorToWindow = true;
         rebind(k, "Quick save", 117);
     }},
    {"launcher's order: resolution before full screen, bindings last",
     [](settingsBytes& b) {
         // No entry may depend on an earlier one, so the resolution factor must survive the screen
         // mode that follows it.
         b.header(4).name("flResolutionCoef").f32(0.75f).name("bFullscreen").u8(0);
         b.name("bFullscreenBorderlessWindow").u8(0).name("HotKeys").i32(1).name("Zoom in").i32(33);
     },
     settingsReadResult::complete, false,
     [](settings& s, bindingCodes& k) {
         s.flResolutionCoef = 0.75f;
         s.bFullscreen = false;
         s.bFullscreenBorderlessWindow = false;
         rebind(k, "Zoom in", 33);
     }},
    {"a key twice: the later value wins",
     [](settingsBytes& b) { b.header(2).name("iFpsLimit").i32(30).name("iFpsLimit").i32(144); },
     settingsReadResult::complete, false, [](settings& s, bindingCodes&) { s.iFpsLimit = 144; }},
    {"an old file's bScaleSounds is skipped",
     [](settingsBytes& b) { b.header(2).name("bScaleSounds").u8(1).name("iSoundVolume").i32(55); },
     settingsReadResult::complete, false, [](settings& s, bindingCodes&) { s.iSoundVolume = 55; }},
    {"bindings reordered, missing and unknown",
     [](settingsBytes& b) {
         // Four rows are announced but only three names are known. The unknown row must still be
         // consumed, or the rows after it and iMusicVolume would be misread.
         b.header(2).name("HotKeys").i32(4);
         b.name("Customize group 2").i32(9).name("Fly to the moon").i32(77);
         b.name("Move forward").i32(38).name("Open world map").i32(77);
         b.name("iMusicVolume").i32(12);
     },
     settingsReadResult::complete, false,
     [](settings& s, bindingCodes& k) {
         // Rows are matched by name, not position, and actions absent from the file keep their
         // default codes.
         rebind(k, "Customize group 2", 9);
         rebind(k, "Move forward", 38);
         rebind(k, "Open world map", 77);
         s.iMusicVolume = 12;
     }},
    {"action names match whole and case-sensitive",
     [](settingsBytes& b) {
         b.header(1).name("HotKeys").i32(2).name("move forward").i32(1).name("Move forwards").i32(2);
     },
     settingsReadResult::complete, false, nothingChanges},
    {"a bool byte other than 0 or 1 reads as true",
     [](settingsBytes& b) { b.header(2).name("bBigCursor").u8(7).name("bAnisotropic").u8(0xFF); },
     settingsReadResult::complete, true, [](settings& s, bindingCodes&) { s.bBigCursor = true; }},
    {"unknown key stops the reading; what came before stands",
     [](settingsBytes& b) {
         // An unknown key gives no size for its value, so the reader cannot step over it.
         // iFpsLimit, read before it, stays 30, and iMusicVolume after it is never reached.
         b.header(3).name("iFpsLimit").i32(30).name("iFrobnicate").i32(5).name("iMusicVolume").i32(55);
     },
     settingsReadResult::damaged, true, [](settings& s, bindingCodes&) { s.iFpsLimit = 30; }},
    {"keys match whole and case-sensitive",
     [](settingsBytes& b) { b.header(2).name("bvsync").u8(0).name("bVSync").u8(0); }, settingsReadResult::damaged, true,
     nothingChanges},
    {"NaN scale", [](settingsBytes& b) { b.header(2).name("flUIScale").f32(kNaN).name("iLanguage").i32(1); },
     settingsReadResult::complete, true, [](settings& s, bindingCodes&) { s.iLanguage = 1; }},
    {"infinite resolution",
     [](settingsBytes& b) { b.header(2).name("flResolutionCoef").f32(kInf).name("iLanguage").i32(1); },
     settingsReadResult::complete, true, [](settings& s, bindingCodes&) { s.iLanguage = 1; }},
    {"zero scale", [](settingsBytes& b) { b.header(1).name("flUIScale").f32(0.0f); }, settingsReadResult::complete,
     true, nothingChanges},
    {"negative resolution", [](settingsBytes& b) { b.header(1).name("flResolutionCoef").f32(-0.5f); },
     settingsReadResult::complete, true, nothingChanges},
    {"out-of-range integers are kept as stored",
     [](settingsBytes& b) { b.header(2).name("iTextureQuality").i32(3).name("iSoundVolume").i32(-40); },
     settingsReadResult::complete, false,
     [](settings& s, bindingCodes&) {
         // Unlike the floats, integers get no range check in the reader: -40 comes through
         // unchanged and without a warning.
         s.iTextureQuality = 3;
         s.iSoundVolume = -40;
     }},
    {"empty key", [](settingsBytes& b) { b.header(2).name("iFpsLimit").i32(30).name("").u8(0); },
     settingsReadResult::damaged, true, [](settings& s, bindingCodes&) { s.iFpsLimit = 30; }},
    {"huge key length", [](settingsBytes& b) { b.header(1).i32(0x7FFFFFFF).name("bVSync").u8(0); },
     settingsReadResult::damaged, true, nothingChanges},
    {"negative key length", [](settingsBytes& b) { b.header(1).i32(-8).name("bVSync").u8(0); },
     settingsReadResult::damaged, true, nothingChanges},
    {"key length beyond the end of the file", [](settingsBytes& b) { b.header(1).i32(40).u8('b'); },
     settingsReadResult::damaged, true, nothingChanges},
    {"empty action name",
     [](settingsBytes& b) {
         // The empty name ends the reading inside the bindings: "Zoom in" before it is applied,
         // while "Zoom out" after it keeps its default.
         b.header(1).name("HotKeys").i32(3).name("Zoom in").i32(33).name("").i32(5).name("Zoom out").i32(34);
     },
     settingsReadResult::damaged, true, [](settings&, bindingCodes& k) { rebind(k, "Zoom in", 33); }},
    {"huge binding row count",
     [](settingsBytes& b) { b.header(1).name("HotKeys").i32(0x7FFFFFFF).name("Zoom in").i32(33); },
     settingsReadResult::damaged, true, [](settings&, bindingCodes& k) { rebind(k, "Zoom in", 33); }},
    {"count larger than the entries present",
     [](settingsBytes& b) { b.header(22).name("iFpsLimit").i32(30).name("bBloom").u8(0); }, settingsReadResult::damaged,
     true,
     [](settings& s, bindingCodes&) {
         // The header promises 22 entries and two follow. Both are kept although the result is
         // damaged.
         s.iFpsLimit = 30;
         s.bBloom = false;
     }},
    {"file ends inside a value", [](settingsBytes& b) { b.header(1).name("iFpsLimit").u8(30).u8(0); },
     settingsReadResult::damaged, true, nothingChanges},
    {"empty file", [](settingsBytes&) {}, settingsReadResult::damaged, true, nothingChanges},
};

class SettingsReader : public settingsFolderTest {};
} // namespace

TEST_F(SettingsReader, ReadsEachCaseIntoTheDefaults)
{
    for (const readerCase& c : kReaderCases) {
        SCOPED_TRACE(c.pName);
        // The previous row's file would otherwise still be there for a row that expects none.
        std::filesystem::remove(settingsPath());
        // An empty function means that no file is written. The last row does have a function,
        // which adds no bytes, so it creates a file of zero length that must read as damaged and
        // not as missing.
        if (c.fnBytes) {
            settingsBytes bytes;
            c.fnBytes(bytes);
            writeFile(bytes.m_Bytes);
        }
        settings values;
        chunk_array<hotkey> hotkeys = initDefaultHotkeys();
        // Made anew for each row, so its destructor ends the capture before the next row starts
        // one.
        logCapture log;
        const settingsReadResult result = readSettingsFile(wstr(settingsPath().c_str()), values, hotkeys);

        settings expected;
        bindingCodes expectedCodes = defaultCodes();
        c.fnExpect(expected, expectedCodes);
        EXPECT_EQ(result, c.eResult);
        EXPECT_TRUE(values == expected);
        // Comparing every code also catches a binding changed by mistake, not just the ones a row
        // names.
        EXPECT_EQ(codesOf(hotkeys), expectedCodes);
        // The first use of the log ends the capture, so it comes after the read.
        EXPECT_EQ(log.holds("WARNING: "), c.bWarns) << log.text();
        ASSERT_EQ(hotkeys.size(), kHotkeyCount);
    }
}

// Start-up reads the user's file into the settings in effect and tells
// whether it existed, which decides the first-start rules.
TEST_F(SettingsReader, StartUpReadsTheUserFileIntoTheSettingsInEffect)
{
    // The fixture's folder starts empty, so there is nothing to read and the settings stay at
    // their defaults.
    EXPECT_FALSE(readSettings());
    EXPECT_TRUE(gSettings == settings{});

    writeFile(
        settingsBytes().header(2).name("iFpsLimit").i32(75).name("HotKeys").i32(1).name("Move left").i32(37).m_Bytes);
    EXPECT_TRUE(readSettings());
    EXPECT_EQ(gSettings.iFpsLimit, 75);
    EXPECT_EQ(bindingOf("Move left"), 37);
    // Start-up fills only the settings in effect: the 75 must not reach the saved copy, which
    // still holds its default of 0.
    EXPECT_EQ(gSavedSettings.iFpsLimit, 0) << "the menu copies the settings in effect when it is built";

    // The header announces one entry and the file ends there. The return value is about existence,
    // so it is still true.
    writeFile(settingsBytes().header(1).m_Bytes);
    EXPECT_TRUE(readSettings()) << "a damaged file still existed";

    // The file is still on disk, so false here comes from the empty user folder alone.
    gUserDirectory = wstr();
    EXPECT_FALSE(readSettings()) << "no user folder, no file";
}
