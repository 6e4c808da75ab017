// The tree texture arrays: seven layers for every texture name of the
// species table, each at full size and reduced once for the low-detail array.
#include "content_step.h"
#include "tools/content_kit/png_writer.h"
#include "tools/content_kit/tree_art.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace content {
namespace {

bool writeTreeLayer(const std::filesystem::path& gameDir, const std::string& name, const Image& full)
{
    return writePng(gameDir, "models/" + name + ".png", full) &&
           writePng(gameDir, "models/" + name + "_lod.png", reducedImage(full, kTreeFullSize / kTreeLodSize));
}

bool writeTreeTextures(const std::filesystem::path& gameDir)
{
    const auto start = std::chrono::steady_clock::now();
    // Species that borrow a base draw the same pictures as the first species
    // of that base. The table lists borrowers right after it, so only the
    // latest base's layers (28 MB of pixels) are kept; one listed apart would
    // only draw them again.
    const std::vector<TreeLook>& looks = treeLooks();
    std::string drawnBase;
    std::optional<std::array<Image, kTreeLayerCount>> drawn;
    for (const TreeLook& look : looks) {
        if (!drawn || look.base != drawnBase) {
            drawn.reset();
            const auto first =
                std::find_if(looks.begin(), looks.end(), [&](const TreeLook& l) { return l.base == look.base; });
            drawn.emplace(treeLayers(*first, kTreeFullSize));
            drawnBase = look.base;
        }
        const auto& layers = *drawn;
        for (int layer = 0; layer < kTreeLayerCount; ++layer) {
            // A species that borrows another's base leaves that file to its owner.
            if (layer == kTreeBase && look.base != look.texture) continue;
            if (!writeTreeLayer(gameDir, treeLayerName(look, layer), layers[layer])) return false;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("tree layers: %zu texture names in %.1f s\n", treeLooks().size(), took.count());
    return true;
}

} // namespace
} // namespace content

CONTENT_STEP(tree_textures, content::writeTreeTextures);
