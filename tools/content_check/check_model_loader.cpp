// The game's own model loader must read the whole loading list from the
// generated folder without stopping, as it does at start-up.
#include "check_report.h"

#include "assets/model_loader.h"

#include <system_error>

namespace content_check {
namespace {

void checkModelLoader(const std::filesystem::path& gameDir, CheckReport& report)
{
    // The loader opens "models/..." from the current folder, as the game does
    // from its own folder.
    std::error_code ec;
    const std::filesystem::path previous = std::filesystem::current_path(ec);
    std::filesystem::current_path(gameDir, ec);
    if (ec) {
        report.fail("cannot enter " + gameDir.string() + ": " + ec.message());
        return;
    }
    worldAssets world;
    modelLoadFailure failure;
    if (!loadAllModels(world, failure))
        report.fail("the model loader stopped at " + failure.m_sFile + ": " + failure.m_sReason);
    else
        report.note("model loader: " + std::to_string(world.m_aModels.size()) + " models, " +
                    std::to_string(world.m_aPointLists.size()) + " point lists");
    std::filesystem::current_path(previous, ec);
}

} // namespace
} // namespace content_check

CONTENT_CHECK(model_loader, content_check::checkModelLoader);
