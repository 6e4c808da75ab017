// The tree texture arrays: seven layers for every texture name of the
// species table, each at full size and reduced once for the low-detail array.
#include "content_step.h"
#include "tools/content_kit/png_writer.h"
#include "tools/content_kit/tree_art.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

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
    // Species that borrow a base draw the same pictures as its owner: make them once.
    std::map<std::string, std::array<Image, kTreeLayerCount>> byBase;
    for (const TreeLook& look : treeLooks()) {
        auto found = byBase.find(look.base);
        if (found == byBase.end()) found = byBase.emplace(look.base, treeLayers(look, kTreeFullSize)).first;
        const auto& layers = found->second;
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
