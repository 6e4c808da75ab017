#pragma once
// The log lines a piece of code writes, with logging switched on for it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/log.h"

inline std::string capturedLogOf(const std::function<void()>& run)
{
    const bool verbose = gbVerbose;
    gbVerbose = true;
    testing::internal::CaptureStdout();
    try {
        run();
    } catch (...) {
        testing::internal::GetCapturedStdout();
        gbVerbose = verbose;
        throw;
    }
    gbVerbose = verbose;
    return testing::internal::GetCapturedStdout();
}
