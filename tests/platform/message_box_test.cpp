#include "platform/message_box.h"
#include "platform/quit_signals.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

using std::chrono::seconds;

// The number a box process wrote into the file, once it is there; 0 when
// nothing came within the time.
pid_t pidWrittenTo(const std::filesystem::path& file, seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pid_t pid = 0;
        if (std::ifstream(file) >> pid && pid > 0) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

bool processGoneWithin(pid_t pid, seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string number, name, state;
        // A process ended but not yet collected by its new parent counts as gone.
        if (!(stat >> number >> name >> state) || state == "Z") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A box nobody answers: a shell that starts a helper drawing nothing, as the
// box program may, writes the helper's number and waits. Ending the box
// must end both.
class ErrorBoxWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        setErrorBoxCommand({"/bin/sh", "-c", "sleep 600 & echo $! > \"$0\"; wait", (m_folder / "helper").string()});
    }
    void TearDown() override { setErrorBoxCommand({}); }

    // Shows a box and, once its helper runs, asks for the close; whether
    // the wait ended with the box's processes.
    void showAndClose(const std::function<void()>& askToClose)
    {
        std::thread closer([&] {
            m_helper = pidWrittenTo(m_folder / "helper", seconds(60));
            askToClose();
        });
        m_shown = showErrorMessage("Vadrel", "The game could not load its models.");
        closer.join();
    }

    tempFolder m_folder;
    pid_t m_helper = 0;
    bool m_shown = false;
};

TEST_F(ErrorBoxWait, TheWindowsCloseEndsTheBoxAndIsLeftForTheMainLoop)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    showAndClose([] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    ASSERT_GT(m_helper, 0) << "the box process never ran";
    EXPECT_TRUE(m_shown);
    EXPECT_TRUE(processGoneWithin(m_helper, seconds(60))) << "the box's helper outlived the close";
    SDL_PumpEvents();
    SDL_Event event;
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1) << "the main loop quits on it next";
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// What the box program answers decides whether the text goes to standard
// error instead.
TEST(ErrorBoxProgram, AProgramThatShowsNoBoxLeavesTheTextOnStandardError)
{
    const struct {
        const char* what;
        std::vector<std::string> command;
        bool shown;
    } rows[] = {
        {"shown and answered", {"/bin/sh", "-c", "exit 0"}, true},
        {"no display to show it on", {"/bin/sh", "-c", "exit " + std::to_string(kErrorBoxNotShown)}, false},
        {"no such program", {"/nonexistent/vadrel"}, false},
    };
    for (const auto& r : rows) {
        setErrorBoxCommand(r.command);
        testing::internal::CaptureStderr();
        const bool shown = showErrorMessage("Error", "Vadrel could not open a window");
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown, r.shown) << r.what;
        EXPECT_EQ(printed.find("Error: Vadrel could not open a window") != std::string::npos, !r.shown) << r.what;
    }
    setErrorBoxCommand({});
}

// A suite of its own, and the last of the file: the signal stays noted for
// the rest of the process.
class ErrorBoxSignal : public ErrorBoxWait {};

TEST_F(ErrorBoxSignal, ATerminateSignalEndsTheBox)
{
    installQuitSignals();
    showAndClose([] { kill(getpid(), SIGTERM); });
    ASSERT_GT(m_helper, 0) << "the box process never ran";
    EXPECT_TRUE(processGoneWithin(m_helper, seconds(60))) << "the box's helper outlived the signal";
    EXPECT_TRUE(quitSignalled());
}

} // namespace
