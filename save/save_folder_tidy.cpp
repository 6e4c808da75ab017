/*
 * Cleans the save folder in two passes: it deletes temporary files whose writing process is gone,
 * then takes in an autosave left halfway through its rotation. A temporary's name carries the id
 * of its writer. Since the system reuses ids, a living process with that id is also compared by
 * start time with the file's last write.
 */
#include "save/save_folder_tidy.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/file.h"
#include "core/globals.h"
#include "core/log.h"
#include "save/autosave.h"
#include "save/save_folder.h"

namespace fs = std::filesystem;

namespace {

bool allDigits(const std::string& text)
{
    // Ten digits are enough for 2147483647, the largest process id accepted below.
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// When the process started, in seconds since 1970; 0 when it cannot be told.
double processStartTime(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return 0.0;
    // The command name in parentheses may hold spaces; the fields after it do
    // not. The start time is the 22nd field, the 20th after the name.
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return 0.0;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos || ticksPerSecond <= 0) return 0.0;
    // At 100 ticks per second, a field of 5000 means 50 seconds after boot.
    const double sinceBoot = std::strtod(field.c_str(), nullptr) / static_cast<double>(ticksPerSecond);
    timespec now{}, sinceBootNow{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0 || ::clock_gettime(CLOCK_BOOTTIME, &sinceBootNow) != 0) return 0.0;
    // Wall time less time since boot is the moment of boot; CLOCK_BOOTTIME also counts time spent
    // suspended.
    const double bootTime = (static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9) -
                            (static_cast<double>(sinceBootNow.tv_sec) + sinceBootNow.tv_nsec * 1e-9);
    return bootTime + sinceBoot;
}

std::time_t lastWritten(const fs::path& path)
{
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error) return 0;
    return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
}

void removeStaleTemporaries()
{
    std::error_code error;
    // A folder that cannot be opened sets `error`, and the loop does not run.
    fs::directory_iterator it(fs::path(nativePath(saveFolder()).c_str()), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        const pid_t writer = temporaryWriter(name);
        std::error_code entryError;
        if (writer == 0 || !it->is_regular_file(entryError)) continue;
        if (!temporaryWriterGone(writer, lastWritten(it->path()))) continue;
        if (fs::remove(it->path(), entryError))
            logLine("removed %s, left by a save that did not finish", name.c_str());
        else
            logLine("ERROR: cannot remove %s: %s", name.c_str(), entryError.message().c_str());
    }
}

// Earlier builds wrote the new autosave as "autosave_next.save" and then
// rotated: one still there is whole and the newest autosave.
void takeInHalfRotatedAutosave()
{
    if (!saveFileExists(wstr(AUTOSAVE_NEXT_NAME))) return;
    wstr problem;
    if (rotateAutosaveIn(nativeSavePath(wstr(AUTOSAVE_NEXT_NAME)), problem))
        logLine("took in autosave_next.save as the newest autosave");
}

} // namespace

// Reads the name from its end, so dots in the save's own name do no harm: "a.b.save.4321.2.tmp"
// gives counter 2, process 4321 and target "a.b.save". Returns 0 for a name of another form.
pid_t temporaryWriter(const std::string& fileName)
{
    // <name>.save.<process>.<n>.tmp
    const std::string ending = ".tmp";
    if (fileName.size() <= ending.size() || fileName.compare(fileName.size() - 4, 4, ending) != 0) return 0;
    const std::string stem = fileName.substr(0, fileName.size() - 4);
    const size_t counterDot = stem.rfind('.');
    // A dot at position 0 is refused because the next search starts one before it, and that would
    // wrap around.
    if (counterDot == std::string::npos || counterDot == 0 || !allDigits(stem.substr(counterDot + 1))) return 0;
    const size_t processDot = stem.rfind('.', counterDot - 1);
    if (processDot == std::string::npos) return 0;
    const std::string process = stem.substr(processDot + 1, counterDot - processDot - 1);
    const std::string target = stem.substr(0, processDot);
    if (!allDigits(process) || target.size() <= 5 || target.compare(target.size() - 5, 5, ".save") != 0) return 0;
    const long number = std::strtol(process.c_str(), nullptr, 10);
    // Process 0 is refused too: it doubles as the "not a temporary" answer, and kill would take it
    // for the whole process group.
    return number > 0 && number <= 0x7fffffff ? static_cast<pid_t>(number) : 0;
}

bool temporaryWriterGone(pid_t writer, std::time_t written)
{
    // A file with this process's own id counts as left over, so tidying must not run while this
    // process is writing a save.
    if (writer == ::getpid()) return true;
    // Signal 0 delivers nothing and only tests for the process. Other errors, such as a lack of
    // permission, do not prove it gone, so the start time decides.
    if (::kill(writer, 0) != 0 && errno == ESRCH) return true;
    // A second's slack for the coarse clocks: a number given out again within
    // it keeps its file until that process ends.
    const double started = processStartTime(writer);
    // For a file written at 1000, a process started at 1002 is a later one, while one started at
    // 1000.5 keeps the file. An unknown start time, 0, keeps it as well.
    return started > 0.0 && started > static_cast<double>(written) + 1.0;
}

void tidySaveFolder()
{
    // With no user folder the path would come out as "/save", at the root of the file system.
    if (gUserDirectory.isEmpty()) return;
    removeStaleTemporaries();
    takeInHalfRotatedAutosave();
}
