// The name lists are read with fields indexed unchecked, so every line must be
// complete, and no list may be empty.
#include "check_report.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace content_check {
namespace {

std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(';', start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

bool isWeight(const std::string& field)
{
    if (field.empty() || field.size() > 15 || field == "0")
        return false;
    for (char c : field)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Returns the lines of a list after checking the file's shape; empty on failure.
std::vector<std::string> readListLines(const std::filesystem::path& path, CheckReport& report)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = path.filename().string();
    if (!in && !in.eof()) {
        report.fail(name + ": cannot be read");
        return {};
    }
    if (text.empty() || text.back() != '\n') {
        report.fail(name + ": empty, or its last line does not end with a line feed");
        return {};
    }
    if (text.rfind("\xEF\xBB\xBF", 0) == 0 || text.find('\r') != std::string::npos) {
        report.fail(name + ": has a byte-order mark or carriage returns");
        return {};
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void checkList(const std::filesystem::path& path, bool header, std::size_t fieldCount, CheckReport& report)
{
    const std::vector<std::string> lines = readListLines(path, report);
    const std::string name = path.filename().string();
    const std::size_t first = header ? 1 : 0;
    if (lines.size() <= first) {
        report.fail(name + ": no names");
        return;
    }
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::vector<std::string> fields = splitFields(lines[i]);
        bool ok = fields.size() == fieldCount;
        for (std::size_t f = 0; ok && f < fields.size(); ++f)
            ok = !fields[f].empty();
        if (ok && header)
            ok = isWeight(fields.back());
        if (!ok)
            report.fail(name + " line " + std::to_string(i + 1) + ": expected " + std::to_string(fieldCount) +
                        " non-empty fields" + (header ? " ending in a positive weight" : ""));
    }
    report.note(name + ": " + std::to_string(lines.size() - first) + " names");
}

void checkNameLists(const std::filesystem::path& gameDir, CheckReport& report)
{
    checkList(gameDir / "surnames.csv", false, 6, report);
    checkList(gameDir / "male_names.csv", true, 3, report);
    checkList(gameDir / "female_names.csv", true, 3, report);
}

} // namespace
} // namespace content_check

CONTENT_CHECK(name_lists, content_check::checkNameLists);
