#include "platform/driver_finish.h"

#include "platform/gl_functions.h"
#include "platform/quit_signals.h"

#include <SDL_video.h>

#include <cstdint>

namespace {

// How often the wait looks for a close request: well inside the second a
// close may take, and cheap next to a frame's drawing.
constexpr uint64_t kPollNanoseconds = 5'000'000;

} // namespace

bool finishUnlessCloseRequested()
{
    if (closeRequested()) return false;
    // Without a context (a world drawn by tests through a recording seam)
    // there is nothing to wait for.
    if (!glFenceSync || !SDL_GL_GetCurrentContext()) return true;
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!fence) {
        glFinish();
        return !closeRequested();
    }
    // The first wait sends the queued commands on their way.
    GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
    bool closed = false;
    for (;;) {
        const GLenum state = glClientWaitSync(fence, flags, kPollNanoseconds);
        flags = 0;
        if (state != GL_TIMEOUT_EXPIRED) break;
        if (closeRequested()) {
            closed = true;
            break;
        }
    }
    glDeleteSync(fence);
    return !closed;
}
