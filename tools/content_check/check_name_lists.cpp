// The name lists are read with fields indexed unchecked, so every line must be
// complete, and no list may be empty.
#include "check_report.h"

#include "world/name_lists.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace content_check {
namespace {

// A line with n semicolons always gives n + 1 fields. "a;;b" gives "a", "" and "b", a closing
// semicolon adds an empty field, and an empty line gives one empty field. Keeping the empty ones
// lets checkList notice them.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(';', start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// Digits only, 15 at most: "12" passes, while "-3", "1.5" and " 7" do not.
bool isWeight(const std::string& field)
{
    if (field.empty() || field.size() > 15 || field == "0") return false;
    for (char c : field)
        if (c < '0' || c > '9') return false;
    return true;
}

// Returns the lines of a list after checking the file's shape; empty on failure.
std::vector<std::string> readListLines(const std::filesystem::path& path, CheckReport& report)
{
    // Binary mode keeps carriage returns as they are in the file, so that the test below can find
    // them on Windows too.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = path.filename().string();
    // A file that did not open has its fail bit set without the end-of-file bit. An empty file
    // that opened gets past this and is caught by the next test.
    if (!in && !in.eof()) {
        report.fail(name + ": cannot be read");
        return {};
    }
    // The closing line feed is also what the splitting loop relies on: every search there finds
    // one, so its end is never npos.
    if (text.empty() || text.back() != '\n') {
        report.fail(name + ": empty, or its last line does not end with a line feed");
        return {};
    }
    // Either would end up inside a field: the mark in front of the first one, a carriage return
    // behind the last one of its line.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0 || text.find('\r') != std::string::npos) {
        report.fail(name + ": has a byte-order mark or carriage returns");
        return {};
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\nb\n" gives "a" and "b", and the loop stops when start reaches the size. A blank line
    // becomes an empty string, which checkList refuses.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Returns the number of names, 0 after a failure.
std::size_t checkList(const std::filesystem::path& path, bool header, std::size_t fieldCount, CheckReport& report)
{
    const std::vector<std::string> lines = readListLines(path, report);
    const std::string name = path.filename().string();
    const std::size_t first = header ? 1 : 0;
    // A header with nothing below it holds no names either. The same test catches the empty result
    // of a file that could not be read or had the wrong shape.
    if (lines.size() <= first) {
        report.fail(name + ": no names");
        return 0;
    }
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::vector<std::string> fields = splitFields(lines[i]);
        bool ok = fields.size() == fieldCount;
        // The number of fields is settled first; the weight is looked at only when no field is
        // empty. Each bad line is reported by its number in the file, counted from 1 with the
        // header included.
        for (std::size_t f = 0; ok && f < fields.size(); ++f) ok = !fields[f].empty();
        if (ok && header) ok = isWeight(fields.back());
        if (!ok)
            report.fail(name + " line " + std::to_string(i + 1) + ": expected " + std::to_string(fieldCount) +
                        " non-empty fields" + (header ? " ending in a positive weight" : ""));
    }
    return lines.size() - first;
}

// The world's own reader must take every line, in both languages.
void checkWithGameReader(const std::filesystem::path& gameDir, std::size_t surnames, std::size_t male,
                         std::size_t female, CheckReport& report)
{
    for (bool english : {true, false}) {
        const std::string language = english ? "English" : "Ukrainian";
        // New tables for each language, so the sizes are those of one reading and do not add up.
        chunk_array<surnameRecord> surnameTable;
        nameLists::readSurnames((gameDir / "surnames.csv").c_str(), english, surnameTable);
        if (static_cast<std::size_t>(surnameTable.size()) != surnames)
            report.fail("surnames.csv: the game reads " + std::to_string(surnameTable.size()) + " " + language +
                        " surnames of " + std::to_string(surnames));
        const struct {
            const char* file;
            std::size_t expected;
        } lists[] = {{"male_names.csv", male}, {"female_names.csv", female}};
        for (const auto& list : lists) {
            chunk_array<wstr> names;
            chunk_array<int> weights;
            nameLists::readFirstNames((gameDir / list.file).c_str(), english, names, weights);
            bool positive = true;
            // A single weight of 0 or less makes the whole list fail, even if the number of names
            // is right.
            for (int i = 0; i < weights.size(); ++i) positive = positive && weights[i] > 0;
            if (static_cast<std::size_t>(names.size()) != list.expected || !positive)
                report.fail(std::string(list.file) + ": the game reads " + std::to_string(names.size()) + " " +
                            language + " names of " + std::to_string(list.expected) + ", or a weight of 0");
            else if (english)
                report.note(std::string(list.file) + ": " + std::to_string(names.size()) + " names");
        }
    }
    report.note("surnames.csv: " + std::to_string(surnames) + " surnames");
}

void checkNameLists(const std::filesystem::path& gameDir, CheckReport& report)
{
    // Surnames have six fields and no header; both first-name lists have a header and three
    // fields, the last a weight.
    const std::size_t surnames = checkList(gameDir / "surnames.csv", false, 6, report);
    const std::size_t male = checkList(gameDir / "male_names.csv", true, 3, report);
    const std::size_t female = checkList(gameDir / "female_names.csv", true, 3, report);
    // The counts become the totals the game's reader has to reach. A count of 0 from any list
    // keeps that reader from running.
    if (surnames && male && female) checkWithGameReader(gameDir, surnames, male, female, report);
}

} // namespace
} // namespace content_check

CONTENT_CHECK(name_lists, content_check::checkNameLists);
