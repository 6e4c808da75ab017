/*
 * Shared support for the settings tests. A byte builder assembles settings files by hand, without
 * the real writer, a table lists the default bindings, a capture object collects log output, and
 * the fixture isolates the user folder and the global settings. Tests usually build bytes, write
 * them through the fixture, run the reader and then inspect values and log.
 */
#pragma once

#include "core/globals.h"
#include "core/log.h"
#include "settings/hotkey.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Bytes of a settings file, assembled by hand.
class settingsBytes {
public:
    settingsBytes& i32(int32_t value)
    {
        const auto u = static_cast<uint32_t>(value);
        // Writes the lowest byte first whatever the machine's order, so 5 becomes 05 00 00 00. The
        // unsigned copy keeps the shifts well defined for negative values.
        for (int shift = 0; shift < 32; shift += 8) m_Bytes.push_back(static_cast<uint8_t>(u >> shift));
        return *this;
    }
    settingsBytes& u8(uint8_t value)
    {
        m_Bytes.push_back(value);
        return *this;
    }
    // Stores the float's bit pattern unchanged, so NaN and infinity can be written too.
    settingsBytes& f32(float value) { return i32(std::bit_cast<int32_t>(value)); }
    settingsBytes& name(const std::string& text)
    {
        // The length comes before the characters and no terminator follows: "bVSync" is 06 00 00
        // 00 and then six bytes.
        i32(static_cast<int32_t>(text.size()));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return *this;
    }
    // The 5 is the format version the reader accepts. The count is free to disagree with the
    // entries that follow, which the damage cases need.
    settingsBytes& header(int32_t count) { return i32(5).i32(count); }

    std::vector<uint8_t> m_Bytes;
};

// The default bindings as the file lists them.
inline const std::vector<std::pair<std::string, int32_t>> kDefaultBindingRows = {
    {"Move forward", 87},
    {"Move backwards", 83},
    {"Move left", 65},
    {"Move right", 68},
    {"Pause game", 32},
    {"Game speed x1", 49},
    {"Game speed x5", 50},
    {"Game speed x12", 51},
    {"Quick save", 116},
    {"Quick load", 120},
    {"Rotate building CW", 84},
    {"Rotate building CCW", 82},
    {"Rotate building 90 degrees", 70},
    {"Rotate building 180 degrees", 89},
    {"Zoom in", 90},
    {"Zoom out", 88},
    {"Tilt view up", 33},
    {"Tilt view down", 34},
    {"Step zoom in", -1000},
    {"Step zoom out", -2000},
    {"Turn view left", 69},
    {"Turn view right", 81},
    {"Rotate view modifier", 2},
    {"Pan view modifier", 1},
    {"Place multiple buildings", 16},
    {"Disable snapping", 18},
    {"Open world map", 0},
    {"Open economy panel", 0},
    {"Open population panel", 0},
    {"Customize group 1", 112},
    {"Customize group 2", 113},
};

// Collects the log lines written while it lives.
class logCapture {
public:
    // The old flag is stored before the body turns logging on, so the destructor can put it back.
    // Two of these must not overlap, as googletest keeps one capture of standard output at a time.
    logCapture() : m_bWasVerbose(gbVerbose)
    {
        gbVerbose = true;
        ::testing::internal::CaptureStdout();
    }
    ~logCapture()
    {
        // Ends the capture if no one asked for the text, otherwise the next capture would fail.
        text();
        gbVerbose = m_bWasVerbose;
    }
    const std::string& text()
    {
        // The capture can be collected only once, so the text is kept for later calls. Lines
        // logged after the first call are not in it.
        if (!m_bTaken) {
            m_sText = ::testing::internal::GetCapturedStdout();
            m_bTaken = true;
        }
        return m_sText;
    }
    bool holds(const char* part) { return text().find(part) != std::string::npos; }

private:
    bool m_bWasVerbose;
    bool m_bTaken = false;
    std::string m_sText;
};

// Points the user folder at a fresh temporary folder and puts the settings
// and bindings back to their defaults around every test.
class settingsFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Built from the folder on each call, so it is valid only after SetUp has created the folder.
    std::string settingsPath() const { return (m_Folder / "settings.data").string(); }
    void writeFile(const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> readFile() const;

    int32_t bindingOf(const char* action) const;

    std::filesystem::path m_Folder;
};
