/*
 * Runs the game as a forked child and watches it from outside, through its log, its error output,
 * its sound file and its exit status. The constructor prepares the sound configuration and the
 * environment and starts the program; the waits then poll files and process state until a limit
 * passes. A child can be reaped only once, so m_bWaited records that this has happened, and the
 * destructor uses it to decide whether there is still a process to kill.
 */
#include "tests/support/game_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

// The waits read the growing log many times a second: one read of the whole
// file, not a character at a time, keeps the polling out of the game's way.
std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    // Opening at the end makes tellg give the size; a failed tellg returns -1, which becomes an
    // empty text.
    std::string text(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Keeps only what was really read, in case the file became shorter after its size was taken.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Continues after the whole match, so "aa" is found once in "aaa". The part must not be empty,
    // or the search would not advance.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

gameProcess::gameProcess(const std::string& executable, const std::string& home, std::vector<std::string> arguments,
                         bool startIgnoringInterrupts)
{
    m_stderr = std::filesystem::path(home).parent_path() / "stderr.txt";
    // The sound goes to a file through OpenAL Soft's wave output.
    m_sound = std::filesystem::path(home).parent_path() / "sound.wav";
    const std::filesystem::path soundConfig = std::filesystem::path(home).parent_path() / "alsoft.conf";
    // The temporary stream closes at the end of this statement, so the configuration is complete
    // on disk before the child starts.
    std::ofstream(soundConfig) << "[general]\ndrivers = wave\n[wave]\nfile = " << m_sound.string() << "\n";
    m_pid = fork();
    if (m_pid == 0) {
        // As a shell starts a job it does not run in the foreground.
        if (startIgnoringInterrupts) signal(SIGINT, SIG_IGN);
        // Set after the fork, so the test process keeps its own environment.
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_CONF", soundConfig.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        if (!freopen(m_stderr.c_str(), "w", stderr)) _exit(126);
        std::vector<char*> argv{const_cast<char*>(executable.c_str())};
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        // Reached only when execv fails. _exit leaves without running the exit handlers or
        // flushing the buffers copied from the test process; waitForExit reports the 127 as an
        // ordinary status.
        _exit(127);
    }
}

gameProcess::~gameProcess()
{
    // Once a child has been reaped the system may give its number to another process, so it is not
    // signalled again.
    if (m_pid > 0 && !m_bWaited) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool gameProcess::ended()
{
    // Does not block: waitpid returns 0 while the child is still running.
    if (waitpid(m_pid, nullptr, WNOHANG) != m_pid) return false;
    m_bWaited = true;
    return true;
}

int gameProcess::waitForExit(std::chrono::seconds limit)
{
    if (m_bWaited) return m_iStatus;
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_bWaited = true;
            m_iStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return m_iStatus;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Running out of time leaves m_bWaited false, which sets this -1 apart from that of a child
    // killed by a signal.
    return -1;
}

bool gameProcess::waitForLine(const std::filesystem::path& log, const std::string& line, std::chrono::seconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // The newline keeps a half-written line from matching.
        if (readText(log).find(line + "\n") != std::string::npos) return true;
        if (ended()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool gameProcess::waitForNewLine(const std::filesystem::path& log, const std::string& line)
{
    // Only lines written after this count are waited for: with two already in the log, the third
    // ends the wait.
    const size_t seen = countOf(readText(log), line + "\n");
    const auto end = std::chrono::steady_clock::now() + kStageLimit;
    while (std::chrono::steady_clock::now() < end) {
        if (countOf(readText(log), line + "\n") > seen) return true;
        if (ended()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

double gameProcess::secondsToEndAfter(int signal)
{
    const auto sent = std::chrono::steady_clock::now();
    send(signal);
    // Death by the signal also gives -1, so m_bWaited decides whether the child really outlasted
    // the limit.
    if (waitForExit() < 0 && !m_bWaited) return 86400.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
}

void gameProcess::send(int signal) { kill(m_pid, signal); }

bool gameProcess::waitForSoundAbove(float level)
{
    const auto end = std::chrono::steady_clock::now() + kStageLimit;
    while (std::chrono::steady_clock::now() < end) {
        if (loudestSound() > level) return true;
        if (ended()) return false;
        // Every look reads the whole sound file again, hence a longer pause than in the log waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The wave output writes 16-bit integer or 32-bit float samples.
float gameProcess::loudestSound() const
{
    const std::string bytes = readText(m_sound);
    const size_t format = bytes.find("fmt ");
    const size_t data = bytes.find("data");
    // Until the header has been written the level is 0, so waitForSoundAbove simply keeps polling.
    if (format == std::string::npos || data == std::string::npos || format + 24 > bytes.size()) return 0.0f;
    // The sample width lies 14 bytes into the format chunk's content, after its 4-byte tag and
    // 4-byte size: 8 + 14 = 22.
    const int bits = static_cast<unsigned char>(bytes[format + 22]);
    float loudest = 0.0f;
    // Samples start after the data tag and size. The loop runs to the end of the bytes present and
    // leaves out a last sample that is only partly written.
    for (size_t at = data + 8; at + bits / 8 <= bytes.size(); at += static_cast<size_t>(bits / 8)) {
        float v = 0.0f;
        if (bits == 32) {
            std::memcpy(&v, &bytes[at], 4);
        } else {
            int16_t s = 0;
            std::memcpy(&s, &bytes[at], 2);
            // Dividing by 32768 maps the lowest sample, -32768, to exactly -1.
            v = static_cast<float>(s) / 32768.0f;
        }
        loudest = std::max(loudest, std::fabs(v));
    }
    return loudest;
}
