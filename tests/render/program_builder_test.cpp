/*
 * Builds small shader programs in an offscreen context and checks both outcomes of buildProgram().
 * A refused program must throw a programBuildError naming the program, and an accepted one must be
 * left as the current program. The fixture loads the GL functions before either is tried.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "tests/support/offscreen_gl_context.h"

namespace {

class ProgramBuilder : public offscreenGLTest {
protected:
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
    }
};

const char* const kVertex = "#version 430 core\nvoid main() { gl_Position = vec4(0.0); }\n";
const char* const kFragment = "#version 430 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

// A refused program stops the start with its name and the driver's words;
// one that builds is current.
TEST_F(ProgramBuilder, ARefusedProgramIsReportedByName)
{
    // Each pair breaks one stage and keeps the other good, so a vertex error and a fragment error
    // are both seen to be reported.
    for (const auto& [vertex, fragment] :
         {std::pair{"#version 430 core\nvoid main() { oops }\n", kFragment},
          std::pair{kVertex, "#version 430 core\nout vec4 c;\nvoid main() { c = v; }\n"}}) {
        try {
            buildProgram("terrain", vertex, fragment);
            ADD_FAILURE() << "a broken program was accepted";
        } catch (const programBuildError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("the terrain program could not be built"), std::string::npos) << message;
            // Being longer than the fixed words means that some text from the driver follows them.
            EXPECT_GT(message.size(), std::string("the terrain program could not be built: ").size()) << message;
        }
    }
    const uint32_t program = buildProgram("plain", kVertex, kFragment);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<uint32_t>(current), program);
    glGetError();
}

} // namespace
