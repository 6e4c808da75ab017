#include "core/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

bool gbVerbose = false;

void logLine(const char* format, ...)
{
    if (!gbVerbose) return;
    // Loader threads log too; one line must not be cut into another.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
