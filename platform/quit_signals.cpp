/*
 * Records requests to end the game, whether from signals or from a window close, and when the
 * first one came. The handler touches only lock-free atomics; the rest of the program polls them.
 * Both paths share one timestamp.
 */
#include "platform/quit_signals.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

namespace {

// Set from the handler: lock-free, so safe to touch there.
std::atomic<bool> gbQuitSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// Monotonic nanoseconds of the first close request, 0 before it.
std::atomic<int64_t> giCloseRequestedAt{0};
static_assert(std::atomic<int64_t>::is_always_lock_free);

// clock_gettime may be called from a signal handler.
int64_t monotonicNanoseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void noteCloseRequest()
{
    // The exchange succeeds only while the time is still 0, so later requests do not move the
    // first one's time.
    int64_t none = 0;
    giCloseRequestedAt.compare_exchange_strong(none, monotonicNanoseconds());
}

extern "C" void onQuitSignal(int)
{
    noteCloseRequest();
    gbQuitSignalled.store(true);
}

} // namespace

void installQuitSignals()
{
    // Keeps SDL from installing its own handlers for these signals when it starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Restarts many interrupted system calls instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool quitSignalled() { return gbQuitSignalled.load(); }

bool closeRequested()
{
    if (quitSignalled()) return true;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    SDL_PumpEvents();
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) <= 0) return false;
    noteCloseRequest();
    return true;
}

double millisecondsSinceCloseRequest()
{
    const int64_t at = giCloseRequestedAt.load();
    if (at == 0) return -1.0;
    return static_cast<double>(monotonicNanoseconds() - at) / 1.0e6;
}
