#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// The whole text of a file, empty when it cannot be read.
std::string readText(const std::filesystem::path& path);
// How often `part` occurs in `text`, without overlaps.
size_t countOf(const std::string& text, const std::string& part);

// How long a start or an end may take. A sanitizer build on a machine busy
// with other builds can take minutes to load the models; the checks wait for
// the lines that show each stage, so a long limit costs nothing when all is
// well.
constexpr std::chrono::seconds kStageLimit{300};

// The game as a child process with its own home folder and no display.
class gameProcess {
public:
    gameProcess(const std::string& executable, const std::string& home, std::vector<std::string> arguments = {},
                bool startIgnoringInterrupts = false);
    ~gameProcess();
    gameProcess(const gameProcess&) = delete;
    gameProcess& operator=(const gameProcess&) = delete;

    // The exit status, or -1 when it ended otherwise or not within the time.
    int waitForExit(std::chrono::seconds limit = kStageLimit);
    bool waitForLine(const std::filesystem::path& log, const std::string& line,
                     std::chrono::seconds limit = kStageLimit);
    // Waits for the line to appear once more than it does now.
    bool waitForNewLine(const std::filesystem::path& log, const std::string& line);

    void terminate() { send(SIGTERM); }
    // Sends the signal and returns the seconds until the process has ended,
    // or a day when it did not; waitForExit() then gives its status.
    double secondsToEndAfter(int signal);
    void send(int signal);
    pid_t pid() const { return m_pid; }
    std::string errors() const { return readText(m_stderr); }
    // The loudest sample the game sent to its sound output (0 to 1).
    float loudestSound() const;
    // Waits until the game's sound output holds a sample above `level`; a
    // loaded machine can take seconds over the world's first frames.
    bool waitForSoundAbove(float level);

private:
    // True once the process has ended and was waited for.
    bool ended();

    pid_t m_pid = -1;
    bool m_bWaited = false;
    int m_iStatus = -1;
    std::filesystem::path m_stderr;
    std::filesystem::path m_sound;
};
