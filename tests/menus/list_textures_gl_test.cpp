/*
 * Checks that map previews and save thumbnails become GL textures, that input of the wrong size
 * gives -1, and that a save row deletes its texture. It needs a current GL context from the base
 * fixture, and a temporary working directory in which the preview files are written.
 */
#include "menus/save_header.h"
#include "menus/ui_list_items.h"
#include "platform/gl_functions.h"
#include "tests/support/offscreen_gl_context.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class ListTexturesGL : public offscreenGLTest {
protected:
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        // A failed assertion in the base SetUp returns from that function alone, so it has to be
        // asked for here before any GL call.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        // The loader gets just a level's name and looks below the working directory, hence the
        // move into the temporary folder.
        m_previous = std::filesystem::current_path();
        m_folder = processTempPath("vadrel_list_textures_gl");
        std::filesystem::create_directories(m_folder / "maps");
        std::filesystem::current_path(m_folder);
    }
    void TearDown() override
    {
        // The path is empty if SetUp stopped early. The process leaves the folder before it is
        // deleted.
        if (!m_previous.empty()) std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
        offscreenGLTest::TearDown();
    }
    void writePreview(const char* level, size_t bytes)
    {
        std::vector<char> data(bytes, 0x40);
        std::ofstream(m_folder / "maps" / (std::string(level) + ".minimap"), std::ios::binary)
            .write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

TEST_F(ListTexturesGL, PreviewsMissingShortAndComplete)
{
    // The complete file has 3,145,732 bytes and the short one 1,004; level06 has no file at all.
    writePreview("level01", 4 + 1024 * 1024 * 3);
    writePreview("level04", 4 + 1000);
    const int complete = loadMapPreview(wstr(u"level01"));
    EXPECT_NE(complete, -1);
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(complete)));
    EXPECT_EQ(loadMapPreview(wstr(u"level04")), -1) << "a preview cut short gives no picture";
    EXPECT_EQ(loadMapPreview(wstr(u"level06")), -1);
    const GLuint texture = static_cast<GLuint>(complete);
    glDeleteTextures(1, &texture);
}

TEST_F(ListTexturesGL, ASaveRowFreesItsThumbnail)
{
    const std::vector<unsigned char> pixels(static_cast<size_t>(kThumbnailBytes), 200);
    GLuint texture = 0;
    {
        // The inner block ends the row's life while the context is still current. The texture's
        // number is kept outside so that GL can be asked about it afterwards.
        uiSaveItem row(nullptr, vec2(390, 100));
        row.m_iThumbnail = uploadThumbnail(pixels);
        ASSERT_NE(row.m_iThumbnail, -1);
        texture = static_cast<GLuint>(row.m_iThumbnail);
        EXPECT_TRUE(glIsTexture(texture));
    }
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(uploadThumbnail(std::vector<unsigned char>(10)), -1) << "a thumbnail of the wrong size is refused";
}

} // namespace
