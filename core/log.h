#pragma once

// Every log line of the program is written only while this is set; start-up
// sets it and points standard output at the log file.
extern bool gbVerbose;

// Writes one line (printf-style, narrow) to standard output when gbVerbose is
// set. Errors start with "ERROR: ", repairs with "WARNING: ".
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
