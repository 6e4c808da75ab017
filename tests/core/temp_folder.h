#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// A fresh folder for one test, removed afterwards. With enter set, the test
// runs inside it (the archive is looked up in the current folder) and the old
// current folder comes back at the end.
class tempFolder {
public:
    explicit tempFolder(bool enter = false)
    {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() /
                 ("vadrel_core_" + std::to_string(::getpid()) + "_" + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
        if (enter) {
            m_previous = std::filesystem::current_path();
            std::filesystem::current_path(m_path);
        }
    }
    ~tempFolder()
    {
        if (!m_previous.empty()) std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

inline void writeBytesTo(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> readBytesFrom(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
