#pragma once

#include <string>

// Reopens standard output (and with it std::cout) onto the log file, truncating
// it. Lines are flushed as they are written so the log is complete whenever the
// game stops. Returns false when the file cannot be opened.
bool redirectLog(const std::string& path);
