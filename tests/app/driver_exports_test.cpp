/*
 * Parses the game's executable as raw ELF bytes, without running it, and checks that two data
 * symbols are exported with value 1. Section headers lead to the dynamic symbol table, whose
 * linked section supplies the names.
 */
#include <gtest/gtest.h>

#include <elf.h>

#include "tests/support/test_paths.h"
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

template <typename T>
T at(const std::vector<char>& bytes, uint64_t offset)
{
    T value{};
    // Subtracting after the first test keeps a huge offset from wrapping round. A read past the
    // end yields a zeroed T, so an empty file fails the magic check below.
    if (offset <= bytes.size() && sizeof(T) <= bytes.size() - offset)
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The 32-bit values of the executable's exported (dynamic) data symbols.
std::map<std::string, uint32_t> exportedValues(const std::vector<char>& elf)
{
    std::map<std::string, uint32_t> values;
    auto header = at<Elf64_Ehdr>(elf, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return values;
    std::vector<Elf64_Shdr> sections;
    for (int i = 0; i < header.e_shnum; ++i)
        sections.push_back(at<Elf64_Shdr>(elf, header.e_shoff + static_cast<uint64_t>(i) * header.e_shentsize));
    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_DYNSYM || table.sh_link >= sections.size()) continue;
        const Elf64_Shdr& names = sections[table.sh_link];
        for (uint64_t offset = 0; offset + sizeof(Elf64_Sym) <= table.sh_size; offset += sizeof(Elf64_Sym)) {
            auto symbol = at<Elf64_Sym>(elf, table.sh_offset + offset);
            // Reserved indexes such as SHN_ABS lie above the section count, so they are dropped
            // before the lookup.
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_shndx >= sections.size() || symbol.st_size != 4) continue;
            const Elf64_Shdr& home = sections[symbol.st_shndx];
            std::string name(elf.data() + names.sh_offset + symbol.st_name);
            // st_value is an address, not a file position: 0x4010 in a section at address 0x4000
            // and file offset 0x3000 is read from 0x3010.
            values[name] = at<uint32_t>(elf, home.sh_offset + (symbol.st_value - home.sh_addr));
        }
    }
    return values;
}

TEST(DriverExports, BothHybridGraphicsSymbolsAreExportedWithValueOne)
{
    std::vector<char> elf = readFile(std::string(testGameDir()) + "/vadrel");
    ASSERT_FALSE(elf.empty());
    auto values = exportedValues(elf);
    for (const char* name : {"NvOptimusEnablement", "AmdPowerXpressRequestHighPerformance"}) {
        // Checked before the lookup below, since operator[] would insert a missing name as 0.
        ASSERT_TRUE(values.count(name)) << name << " is not exported";
        EXPECT_EQ(values[name], 1u) << name;
    }
}

} // namespace
