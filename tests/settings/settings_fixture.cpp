/*
 * Gives each settings test its own temporary user folder and default globals, and removes the
 * folder afterwards. Its helpers write and read the raw settings file and look up a binding by its
 * action name.
 */
#include "settings_fixture.h"

#include <fstream>
#include <iterator>

void settingsFolderTest::SetUp()
{
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char pattern[] = "/tmp/vadrel_settings_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Folder = pattern;
    gUserDirectory = wstr(pattern);
    gSettings = settings{};
    gSavedSettings = settings{};
    gHotkeys = initDefaultHotkeys();
}

void settingsFolderTest::TearDown()
{
    gUserDirectory = wstr();
    // Owner rights are added back first, since remove_all cannot empty a folder that lacks them.
    std::filesystem::permissions(m_Folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(m_Folder);
}

void settingsFolderTest::writeFile(const std::vector<uint8_t>& bytes) const
{
    std::ofstream out(settingsPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> settingsFolderTest::readFile() const
{
    std::ifstream in(settingsPath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t settingsFolderTest::bindingOf(const char* action) const
{
    for (const hotkey& row : gHotkeys)
        if (row.m_sAction == action) return row.m_iKey;
    // An unknown name fails the test, because 0 alone is also the code of an unbound action.
    ADD_FAILURE() << "no binding named " << action;
    return 0;
}
