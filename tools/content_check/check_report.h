/*
 * Lets each check enter itself in one common list: CONTENT_CHECK defines a static
 * CheckRegistration, whose constructor appends a name and a function to checks() during static
 * initialisation. A CheckReport passed to a check prints failures to stderr and counts them, while
 * notes go to stdout uncounted.
 */
#pragma once
// Collects the findings of the content check; every finding names its file.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace content_check {

class CheckReport {
public:
    void fail(const std::string& message)
    {
        std::fprintf(stderr, "ERROR: %s\n", message.c_str());
        ++m_iFailures;
    }
    void note(const std::string& message) { std::printf("%s\n", message.c_str()); }
    int failures() const { return m_iFailures; }

private:
    int m_iFailures = 0;
};

using Check = std::function<void(const std::filesystem::path& gameDir, CheckReport& report)>;

struct NamedCheck {
    std::string name;
    Check run;
};

// Registrations in different source files run in no fixed order, so no check may depend on another
// having run before it.
std::vector<NamedCheck>& checks();

struct CheckRegistration {
    CheckRegistration(std::string name, Check run) { checks().push_back({std::move(name), std::move(run)}); }
};

} // namespace content_check

#define CONTENT_CHECK(id, function) static const ::content_check::CheckRegistration contentCheck_##id(#id, function)
