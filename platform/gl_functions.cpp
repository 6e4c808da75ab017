/*
 * Holds the pointers behind the GL names and fills them through SDL. The same function list is
 * expanded twice, once into definitions that start as null and once into the fetching code, so the
 * two cannot drift apart. A GL context must be current when the fetching runs.
 */
#include "platform/gl_functions.h"

#include <SDL_video.h>

// Starting from null lets code test a function by its GL name before the fetch, or after one that
// did not find it.
#define VADREL_GL_DEFINE(name, type) type vadrel_##name = nullptr;
VADREL_GL_FUNCTIONS(VADREL_GL_DEFINE)
#undef VADREL_GL_DEFINE

bool initExtensions(std::vector<std::string>* missing)
{
    // A missing function does not stop the fetching, so one run gathers the names of all that are
    // absent. They are added to the caller's list without clearing it.
    bool complete = true;
// The # operator takes the name as it is written, before macros replace it, so SDL is asked for
// "glFenceSync" and not for the prefixed variable.
#define VADREL_GL_FETCH(name, type)                                                                                    \
    vadrel_##name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                                              \
    if (!vadrel_##name) {                                                                                              \
        complete = false;                                                                                              \
        if (missing) missing->push_back(#name);                                                                        \
    }
    VADREL_GL_FUNCTIONS(VADREL_GL_FETCH)
#undef VADREL_GL_FETCH
    return complete;
}
