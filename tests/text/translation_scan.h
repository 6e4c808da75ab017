#pragma once

#include <string>
#include <vector>

// Reads the game's sources for the texts they pass to translation: calls of
// translate() and of the small helpers that hand their text straight on to it.
struct translationCall {
    std::string sFile; // relative to the source root
    int iLine = 0;
    std::string sFunction; // translate, or the helper's name
    // The literal texts and contexts the call can pass (a ternary gives two);
    // no texts when the text is not a literal. A call without a context
    // argument passes the empty context.
    std::vector<std::string> aTexts;
    std::vector<std::string> aContexts{""};
    bool bLiteralContext = true;
    std::string sArguments; // the call's arguments as written
};

struct translationHelper {
    const char* szName;
    const char* szWhere;   // a file or a folder ("hud/") whose calls count; "" everywhere
    int iTextArgument = 0; // the argument that holds the text
    bool bContext = true;  // whether the argument after the text is its context
};

// Every call of translate() and of the helpers in the game's source folders.
std::vector<translationCall> scanTranslationCalls(const std::string& sourceRoot,
                                                  const std::vector<translationHelper>& helpers);
