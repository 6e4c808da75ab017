#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/cheap_settings.h"
#include "tests/support/temp_path.h"
#include "tests/support/test_paths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A program of the test's own: started with its arguments and environment,
// ended and reaped when the test lets go of it.
class childProcess {
public:
    childProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                 const posix_spawn_file_actions_t* actions = nullptr)
    {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, args[0].c_str(), actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
    }
    ~childProcess() { stop(SIGKILL, 5s); }
    childProcess(const childProcess&) = delete;
    childProcess& operator=(const childProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // Sends the signal and waits for the exit; false when it outlasts the wait.
    bool stop(int signal, std::chrono::milliseconds wait)
    {
        if (m_pid <= 0) return true;
        kill(m_pid, signal);
        for (auto left = wait; left.count() > 0; left -= 20ms) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

private:
    pid_t m_pid = -1;
};

std::string readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each line in order, each after the one before it.
bool holdsInOrder(const std::string& log, const std::vector<std::string>& lines, std::string& missing)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        at = log.find(line, at);
        if (at == std::string::npos) {
            missing = line;
            return false;
        }
        at += line.size();
    }
    return true;
}

// A display server of its own, on the first free display number.
std::string startDisplay(std::unique_ptr<childProcess>& server)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    server = std::make_unique<childProcess>(
        std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
        std::vector<std::string>{"PATH=/usr/bin:/bin"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string number;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    return number.empty() ? std::string() : ":" + number;
}

} // namespace

// The real game under a virtual display: it loads its content, completes
// the world and logs init's steps, and a close request ends it cleanly.
TEST(WorldStart, TheGameStartsUnderAVirtualDisplayAndLogsInit)
{
    const fs::path game = fs::path(testGameDir()) / "vadrel";
    if (!fs::exists(game) || !fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "needs the game and Xvfb";
    const fs::path home = processTempPath("vadrel_start");
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path log = home / "Documents" / "Vadrel" / "log.txt";
    ASSERT_TRUE(writeCheapSettings(log.parent_path()));

    std::unique_ptr<childProcess> server;
    const std::string display = startDisplay(server);
    ASSERT_FALSE(display.empty()) << "Xvfb gave no display";

    std::vector<std::string> env = {"HOME=" + home.string(), "DISPLAY=" + display, "PATH=/usr/bin:/bin",
                                    "LIBGL_ALWAYS_SOFTWARE=1"};
    for (const char* keep : {"UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = std::getenv(keep)) env.push_back(std::string(keep) + "=" + value);
    // Leaks at exit belong to the drivers as much as to the game; the leak
    // checker has its own tests.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    childProcess vadrel({game.string()}, env);
    ASSERT_TRUE(vadrel.started());

    const std::vector<std::string> initLines = {
        "uiMapView::init",      "GL_MAX_TEXTURE_IMAGE_UNITS: ",      "Creating programs",
        "all programs created", "loading terrain textures",          "loaded terrain textures in ",
        "created all fbos in ", "Loading animation skeletons...done"};
    std::string text, missing;
    const auto deadline = std::chrono::steady_clock::now() + 240s;
    while (!holdsInOrder(text = readWhole(log), initLines, missing) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(holdsInOrder(text, initLines, missing)) << "missing \"" << missing << "\" in:\n" << text;
    EXPECT_EQ(text.find("ERROR: "), std::string::npos) << text;

    EXPECT_TRUE(vadrel.stop(SIGTERM, 60s)) << "the game did not end on a close request";
    EXPECT_NE(readWhole(log).find("done exiting."), std::string::npos) << readWhole(log);
    server->stop(SIGTERM, 10s);
    fs::remove_all(home);
}
