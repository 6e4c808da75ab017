#include "platform/log_redirect.h"

#include <cstdio>

bool redirectLog(const std::string& path)
{
    std::fflush(stdout);
    if (!std::freopen(path.c_str(), "w", stdout)) return false;
    // Set before anything is written to the reopened stream, as setvbuf requires.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return true;
}
