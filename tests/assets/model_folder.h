/*
 * Gives a test its own working directory and the means to fill it, so that code opening paths
 * relative to the current folder sees what the test put there. The constructor switches the
 * process into a new folder, the writers save below "models", and the destructor switches back and
 * deletes everything. The current folder belongs to the whole process, so nested instances must be
 * destroyed in reverse order of creation, as scopes do.
 */
#pragma once
// A game folder of its own for one test: a fresh temporary folder with a
// "models" folder, made the current folder for the test's duration.

#include "assets/model_file.h"
#include "assets/point_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

class modelFolder {
public:
    modelFolder()
    {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() /
                 ("vadrel_assets_" + std::to_string(::getpid()) + "_" + std::to_string(seed()));
        std::filesystem::create_directories(m_path / "models");
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
    ~modelFolder()
    {
        // Leaves the folder before deleting it. The error_code overload makes a failed removal
        // report through the code instead of throwing out of the destructor.
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    modelFolder(const modelFolder&) = delete;
    modelFolder& operator=(const modelFolder&) = delete;

    std::filesystem::path models() const { return m_path / "models"; }

    void writeModel(const std::string& name, const modelFile& m) const
    {
        std::string error;
        ASSERT_TRUE(saveModelFile(models() / name, m, error)) << error;
    }
    void writePoints(const std::string& name, const std::vector<fileVec3>& points) const
    {
        std::string error;
        ASSERT_TRUE(savePointFile(models() / name, points, error)) << error;
    }
    void writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream out(models() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

// A quad of two triangles in the x/z plane, 10 x 10, with texture coordinates.
inline modelFile quadModel(int version)
{
    modelFile m;
    m.iVersion = version;
    // Version 1 gets no trailing sections, so its file ends right after the indices.
    m.iTrailingSections = version >= 2 ? 3 : 0;
    m.sTexture = "quad.png";
    const float corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (const auto& c : corners) {
        modelFileVertex v;
        v.vPosition = {c[0], 0, c[1]};
        v.flU = c[0] / 10;
        v.flV = c[1] / 10;
        m.aVertices.push_back(v);
    }
    // Both triangles share the diagonal from corner 0 to corner 2 and have the same winding.
    m.aIndices = {0, 1, 2, 0, 2, 3};
    return m;
}
