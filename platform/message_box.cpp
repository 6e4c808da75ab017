#include "platform/message_box.h"

#include "platform/quit_signals.h"

#include <SDL_messagebox.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

std::vector<std::string> gErrorBoxCommand;

// How often the wait for the box looks for a close request.
constexpr std::chrono::milliseconds kClosePoll{20};

bool showInThisProcess(const std::string& caption, const std::string& text)
{
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0;
}

void writeToStandardError(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

// The box's process leads a process group of its own, so that ending the
// group also ends whatever it started to draw the box; -1 when it could not
// be started.
pid_t startBoxProcess(const std::string& caption, const std::string& text)
{
    // Made before the fork: the child of a threaded process may only make
    // async-signal-safe calls until it runs the program.
    std::vector<std::string> words = gErrorBoxCommand;
    words.push_back(caption);
    words.push_back(text);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid > 0) setpgid(pid, pid);
    if (pid != 0) return pid;
    setpgid(0, 0);
    // A game killed outright takes its box with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    execv(argv[0], argv.data());
    _exit(127);
}

// Waits for the box's process; a close request ends it. The exit status of
// the box command, or 0 when the close ended it (the box had shown).
int waitForBox(pid_t pid)
{
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : kErrorBoxNotShown;
        if (done < 0) return kErrorBoxNotShown;
        if (closeRequested()) {
            kill(-pid, SIGTERM);
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
            return 0;
        }
        std::this_thread::sleep_for(kClosePoll);
    }
}

} // namespace

void setErrorBoxCommand(std::vector<std::string> command) { gErrorBoxCommand = std::move(command); }

int runErrorBox(const std::string& caption, const std::string& text)
{
    return showInThisProcess(caption, text) ? 0 : kErrorBoxNotShown;
}

bool showErrorMessage(const std::string& caption, const std::string& text)
{
    bool shown = false;
    if (gErrorBoxCommand.empty()) {
        shown = showInThisProcess(caption, text);
    } else if (const pid_t pid = startBoxProcess(caption, text); pid > 0) {
        shown = waitForBox(pid) == 0;
    }
    if (!shown) writeToStandardError(caption, text);
    return shown;
}
