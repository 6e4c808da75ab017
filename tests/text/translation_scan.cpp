/*
 * Finds the calls of translate() and of its helpers in the game's sources by reading them as text,
 * without a compiler. scanTranslationCalls walks the source folders and gives each .cpp and .h
 * file to scanFile, which blanks the comments, finds the names followed by a parenthesis and drops
 * declarations and members of other classes. For the calls left, splitArguments cuts the arguments
 * apart and literalsOf reads the possible texts and contexts out of them. Positions stay those of
 * the original file throughout, so the reported line numbers hold.
 */
#include "translation_scan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Folders below the source root. A new source folder is not scanned until it is named here.
const char* const kScannedFolders[] = {"core", "platform", "app",   "ent",   "buildings", "world", "assets",  "render",
                                       "save", "hud",      "trade", "audio", "menus",     "text",  "launcher"};

// The cast matters because isalnum is undefined for a negative char, which a UTF-8 byte can be.
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Comments blanked out, string literals kept, lengths unchanged.
std::string withoutComments(const std::string& s)
{
    std::string out = s;
    for (size_t i = 0; i < s.size(); ++i) {
        // Literals are stepped over whole, so a "//" inside one does not start a comment; skipping
        // the character after a backslash keeps \" from ending it.
        if (s[i] == '"' || s[i] == '\'') {
            char q = s[i];
            for (++i; i < s.size() && s[i] != q; ++i)
                if (s[i] == '\\') ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            for (; i < s.size() && s[i] != '\n'; ++i) out[i] = ' ';
        } else if (s.compare(i, 2, "/*") == 0) {
            size_t end = s.find("*/", i + 2);
            // A block comment that does not close runs to the end of the text.
            end = end == std::string::npos ? s.size() : end + 2;
            for (; i < end; ++i)
                if (out[i] != '\n') out[i] = ' ';
            // The inner loop stops just past the comment and the outer one adds 1, so without this
            // step the next character would go unexamined.
            --i;
        }
    }
    return out;
}

// The arguments of the call whose "(" is at open, split at top-level commas;
// empty when the parentheses do not close.
std::vector<std::string> splitArguments(const std::string& s, size_t open, size_t* close)
{
    std::vector<std::string> args;
    int depth = 0;
    std::string current;
    for (size_t i = open; i < s.size(); ++i) {
        char c = s[i];
        // A literal is copied in one piece, so commas and brackets inside it neither split nor
        // nest.
        if (c == '"' || c == '\'') {
            size_t start = i;
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == '\\') ++i;
            current.append(s, start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '{' || c == '[') {
            // The call's own parenthesis is not part of an argument; deeper brackets are kept in
            // the text.
            if (depth++ == 0) continue;
        } else if (c == ')' || c == '}' || c == ']') {
            if (--depth == 0) {
                // Pushed even when blank, so "f()" gives one empty argument and an empty result is
                // left to mean that the call did not close.
                args.push_back(current);
                *close = i;
                return args;
            }
        } else if (c == ',' && depth == 1) {
            args.push_back(current);
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    return {};
}

// The literals of an argument that is a literal, str(literal), or a ternary
// choosing between literals; nothing for anything else.
bool literalsOf(const std::string& arg, std::vector<std::string>& out)
{
    std::vector<std::string> found;
    // The shape of the argument: L for a literal, the rest without spaces. wet ? "Rain" : "Sun"
    // becomes wet?L:L.
    std::string rest;
    for (size_t i = 0; i < arg.size(); ++i) {
        if (arg[i] == '"') {
            std::string lit;
            for (++i; i < arg.size() && arg[i] != '"'; ++i) {
                if (arg[i] == '\\' && i + 1 < arg.size()) {
                    ++i;
                    // Turned into the character the program will hold, since the text is compared
                    // with the dictionary's keys; other escapes just lose their backslash.
                    lit.push_back(arg[i] == 'n' ? '\n' : arg[i] == 't' ? '\t' : arg[i]);
                } else {
                    lit.push_back(arg[i]);
                }
            }
            found.push_back(lit);
            rest += "L";
        } else if (!std::isspace(static_cast<unsigned char>(arg[i]))) {
            rest.push_back(arg[i]);
        }
    }
    // A default str is the empty text, which is a valid literal for a context.
    if (rest == "str()") {
        out.push_back("");
        return true;
    }
    if (found.empty()) return false;
    // Adjacent literals join into one.
    std::string joined;
    for (size_t i = 0; i < rest.size(); ++i)
        if (!(rest[i] == 'L' && i > 0 && rest[i - 1] == 'L')) joined.push_back(rest[i]);
    if (joined == "L" || joined == "str(L)") {
        std::string all;
        for (const std::string& f : found) all += f;
        out.push_back(all);
        return true;
    }
    size_t q = joined.find('?');
    if (q != std::string::npos && (joined.substr(q) == "?L:L" || joined.substr(q) == "?str(L):str(L)")) {
        // The last two, because the condition may hold literals of its own: s == "x" ? "a" : "b"
        // finds three and yields "a" and "b".
        out.push_back(found[found.size() - 2]);
        out.push_back(found.back());
        return true;
    }
    return false;
}

void scanFile(const fs::path& path, const std::string& rel, const std::vector<translationHelper>& helpers,
              std::vector<translationCall>& calls)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string source = withoutComments(buffer.str());

    // translate(out, text, context) takes the text second.
    std::vector<translationHelper> names = {{"translate", "", 1, true}};
    for (const translationHelper& h : helpers) {
        std::string where = h.szWhere;
        // An empty place means all files, a path one file, and a path ending in a slash the whole
        // folder: "hud/" takes in "hud/ui_state_bar.cpp".
        if (where.empty() || rel == where || (where.back() == '/' && rel.compare(0, where.size(), where) == 0))
            names.push_back(h);
    }

    for (const translationHelper& helper : names) {
        const std::string name = helper.szName;
        for (size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1)) {
            size_t end = at + name.size();
            // Accepts whole identifiers only, so "tr" is not found inside "str(" or "translate(".
            if ((at > 0 && identChar(source[at - 1])) || end >= source.size() || identChar(source[end])) continue;
            size_t open = end;
            while (open < source.size() && std::isspace(static_cast<unsigned char>(source[open]))) ++open;
            if (open >= source.size() || source[open] != '(') continue;
            // Members of other classes (the event translator) and declarations
            // or definitions are not calls of the translation.
            size_t before = at;
            while (before > 0 && std::isspace(static_cast<unsigned char>(source[before - 1]))) --before;
            // The '>' stands for the end of "->".
            if (before > 0 && (source[before - 1] == '.' || source[before - 1] == '>')) continue;
            if (before >= 2 && source.compare(before - 2, 2, "::") == 0) {
                size_t q = before - 2;
                while (q > 0 && identChar(source[q - 1])) --q;
                std::string qualifier = source.substr(q, before - 2 - q);
                if (qualifier != "hud" && qualifier != "morvena") continue;
                // Moves to the front of the qualifier, so the declaration test below looks at what
                // stands before "hud::tr" and not at the colons.
                before = q;
                while (before > 0 && std::isspace(static_cast<unsigned char>(source[before - 1]))) --before;
            }
            if (before > 0 &&
                (identChar(source[before - 1]) || source[before - 1] == '*' || source[before - 1] == '&')) {
                // "wstr tr(" or "void translate(": a declaration; "return tr(" is a call.
                size_t w = before;
                while (w > 0 && identChar(source[w - 1])) --w;
                // After a '*' or '&' the word is empty, so "char* tr(" is dropped like "wstr tr(".
                if (source.substr(w, before - w) != "return") continue;
            }
            size_t close = 0;
            std::vector<std::string> args = splitArguments(source, open, &close);
            if (args.empty()) continue;

            translationCall call;
            call.sFile = rel;
            call.iLine = 1 + static_cast<int>(std::count(source.begin(), source.begin() + static_cast<long>(at), '\n'));
            call.sFunction = name;
            call.sArguments = source.substr(open + 1, close - open - 1);
            size_t textIndex = static_cast<size_t>(helper.iTextArgument);
            if (textIndex >= args.size()) continue;
            bool literal = literalsOf(args[textIndex], call.aTexts);
            // An empty aTexts tells the caller that the text is not a literal.
            if (!literal) call.aTexts.clear();
            if (helper.bContext && textIndex + 1 < args.size()) {
                // Only a context that is written out replaces the values a new translationCall
                // starts with.
                call.aContexts.clear();
                call.bLiteralContext = literalsOf(args[textIndex + 1], call.aContexts);
            }
            calls.push_back(call);
        }
    }
}

} // namespace

std::vector<translationCall> scanTranslationCalls(const std::string& sourceRoot,
                                                  const std::vector<translationHelper>& helpers)
{
    std::vector<translationCall> calls;
    for (const char* folder : kScannedFolders) {
        fs::path dir = fs::path(sourceRoot) / folder;
        if (!fs::is_directory(dir)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
        }
        // Directory iteration has no set order; sorting keeps the reports the same from run to
        // run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            scanFile(file, fs::relative(file, sourceRoot).generic_string(), helpers, calls);
    }
    return calls;
}
