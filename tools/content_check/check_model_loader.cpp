// The game's own model loader must read the whole loading list from the
// generated folder without stopping, as it does at start-up.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_loader.h"

namespace content_check {
namespace {

void checkModelLoader(const std::filesystem::path& gameDir, CheckReport& report)
{
    inGameFolder(gameDir, report, [&] {
        worldAssets world;
        modelLoadFailure failure;
        if (!loadAllModels(world, failure))
            report.fail("the model loader stopped at " + failure.m_sFile + ": " + failure.m_sReason);
        else
            report.note("model loader: " + std::to_string(world.m_aModels.size()) + " models, " +
                        std::to_string(world.m_aPointLists.size()) + " point lists");
    });
}

} // namespace
} // namespace content_check

CONTENT_CHECK(model_loader, content_check::checkModelLoader);
