#pragma once
// The content generator is a list of steps; each file of tools/content/
// registers the steps that write its part of the game folder.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace content {

// Returns false after printing a message to standard error.
using StepFunction = std::function<bool(const std::filesystem::path& gameDir)>;

struct Step {
    std::string name;
    StepFunction run;
};

std::vector<Step>& steps();

struct StepRegistration {
    StepRegistration(std::string name, StepFunction run) { steps().push_back({std::move(name), std::move(run)}); }
};

} // namespace content

// Registers a content step at start-up: CONTENT_STEP(cursors, writeCursors);
#define CONTENT_STEP(id, function) static const ::content::StepRegistration contentStep_##id(#id, function)
