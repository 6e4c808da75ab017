/*
 * Checks how model textures are uploaded in batches, using real GL textures and a small cache that
 * counts file reads. Models are put into a world, and repeated batch calls hand their texture
 * names to the cache and store the texture and snow mask numbers in them. The tests then compare
 * those numbers, the loading progress and the read counts. The fixture's offscreen GL context must
 * be current, since the cache creates textures directly.
 */
#include "assets/texture_upload.h"

#include "model_folder.h"

#include "core/file.h"
#include "core/log.h"
#include "core/utf.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include "tests/support/offscreen_gl_context.h"

#include <cstdlib>
#include <map>

namespace {

// A small texture cache over real GL textures: each file's first bytes become
// a 1 x 1 texture, a "<name>_snowmap.png" beside it its snow mask. It counts
// how often each file is read.
class countingTextureCache : public modelTextureSource {
public:
    // Answers from the records first, so a name is uploaded once. A failed load is not recorded
    // and would be tried again on the next request.
    int loadTexture(const str& name, const bool&, const bool&) override
    {
        for (const auto& r : m_records)
            if (r.name == name.c_str()) return r.id;
        const int id = upload(name.c_str());
        if (id < 0) return -1;
        std::string base = name.c_str();
        // Drops a four-character ending, so shared.png leads to shared_snowmap.png. The length
        // check keeps the unsigned subtraction from wrapping on shorter names.
        base = base.substr(0, base.size() >= 4 ? base.size() - 4 : 0);
        // When there is no mask file the upload gives -1, and that is kept as the mask number.
        m_records.push_back({name.c_str(), id, upload(base + "_snowmap.png")});
        return id;
    }

    int snowMaskOf(int textureId) const override
    {
        for (const auto& r : m_records)
            if (r.id == textureId) return r.snowMask;
        return -1;
    }

    std::map<std::string, int> m_reads;

private:
    int upload(const std::string& name)
    {
        file f(utf8ToWide(str(("models/" + name).c_str())), FILE_READ);
        if (!f.isOpen()) return -1;
        // Counted after the open check, so files that are missing do not appear as reads.
        ++m_reads[name];
        unsigned char pixel[4] = {0, 0, 0, 255};
        // At most three bytes are read, which leaves the fourth, the alpha, at 255. A shorter file
        // leaves the remaining colours black.
        f.readBytes(pixel, static_cast<int32_t>(std::min<std::int64_t>(3, f.bytesLeft())));
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // GL hands out names from 1 up, so -1 stays free to mean no texture.
        return static_cast<int>(id);
    }

    struct record {
        std::string name;
        int id;
        int snowMask;
    };
    std::vector<record> m_records;
};

class TextureUpload : public offscreenGLTest {
protected:
    void addModel(const char* name, const char* texture)
    {
        // The constructor takes the texture before the model's name, the reverse of this helper.
        m_world.m_aModels.push(new model(0, 0, 0, str(texture), str(name)));
    }

    modelFolder m_folder;
    worldAssets m_world;
};

TEST_F(TextureUpload, TenModelsAFrameUntilTheWorldsStartIsLeft)
{
    m_folder.writeBytes(kCheckerboardTexture, {9, 9, 9});
    m_folder.writeBytes("shared.png", {1, 2, 3});
    m_folder.writeBytes("shared_snowmap.png", {4, 5, 6});
    m_folder.writeBytes("own.png", {7, 8, 9});
    // Indices 0 to 20 share one texture, 21 has its own without a mask, and 22 names a file that
    // does not exist. The checks below rely on these positions.
    for (int i = 0; i < 21; ++i) addModel(("model" + std::to_string(i) + ".tst").c_str(), "shared.png");
    addModel("own.tst", "own.png");
    addModel("lost.tst", "missing.png");
    m_world.m_flLoadingProgress = 0.5f; // where the loader left it
    countingTextureCache cache;

    gbVerbose = true;
    testing::internal::CaptureStdout();
    std::vector<int> frames;
    // Starts with a full batch so that the first pass runs, and stops at the first smaller one.
    // The 23 models give 10, 10 and 3.
    for (int served = kTextureUploadsPerFrame; served == kTextureUploadsPerFrame;)
        frames.push_back(served = loadTextureBatch(m_world, cache));
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = false;

    EXPECT_EQ(frames, (std::vector<int>{10, 10, 3}));
    EXPECT_FALSE(loadNextTexture(m_world, cache));
    // The world's own start-up fills the rest of the bar.
    EXPECT_NEAR(m_world.m_flLoadingProgress.load(), 1.0f - kWorldFinishBarShare, 1e-5f);

    // A shared texture is read once and serves every model with its mask.
    EXPECT_EQ(cache.m_reads["shared.png"], 1);
    const model& first = *m_world.m_aModels[0];
    const model& last = *m_world.m_aModels[20];
    EXPECT_EQ(first.m_iTexture, last.m_iTexture);
    // A failed load would hold -1, which turns into a huge unsigned number that is no texture.
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(first.m_iTexture)));
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(first.m_iSnowMask)));
    EXPECT_EQ(last.m_iSnowMask, first.m_iSnowMask);
    EXPECT_EQ(m_world.m_aModels[21]->m_iSnowMask, -1);

    // A missing texture shows the checkerboard and says so.
    const int checkerboard = cache.loadTexture(str(kCheckerboardTexture), false, false);
    EXPECT_EQ(m_world.m_aModels[22]->m_iTexture, checkerboard);
    EXPECT_NE(log.find("ERROR: failed to load texture missing.png for lost.tst"), std::string::npos) << log;
    // Still one read: the request just above was answered from the cache's records.
    EXPECT_EQ(cache.m_reads[kCheckerboardTexture], 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureUpload, WithoutACheckerboardAMissingTextureStaysUnset)
{
    addModel("lost.tst", "missing.png");
    countingTextureCache cache;
    // A model whose texture fails still counts as served, and it still moves the progress bar.
    EXPECT_EQ(loadTextureBatch(m_world, cache), 1);
    EXPECT_EQ(m_world.m_aModels[0]->m_iTexture, -1);
    EXPECT_EQ(m_world.m_aModels[0]->m_iSnowMask, -1);
    EXPECT_FLOAT_EQ(m_world.m_flLoadingProgress.load(), kTextureBarShare); // one model, the whole share
}

} // namespace
