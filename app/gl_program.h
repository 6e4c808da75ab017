#pragma once

#include "core/str.h"

#include <string>

// Builds a program from a vertex and a fragment shader. Compile logs and the
// link result go to the log; a failed stage still links, so the failure shows
// in the link result and the program id is kept. False when it did not link;
// `failure` then holds the driver's messages.
bool createShaderProgram(unsigned& program, const char* vertexSource, const char* fragmentSource,
                         std::string* failure = nullptr);

// Uniform and attribute locations; -1 (after a log line) when the program has none.
int getUniformLocation(const unsigned& program, const str& name);
int getAttribLocation(const unsigned& program, const str& name);
