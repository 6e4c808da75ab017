/*
 * Pins the asset manifest against fixed totals and spot values, so adding, dropping or moving an
 * entry fails here until the numbers are updated too. The first test walks all lists and sorts
 * names into models and point files; the second checks the cluster radius looked up by file name.
 */
#include "assets/model_manifest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ModelManifest, ListsAndCounts)
{
    int modelFiles = 0, pointFiles = 0;
    // The conditional yields the counter itself, not a copy, so the increment lands on whichever
    // of the two was chosen.
    for (manifestList list : kManifestLists)
        for (const char* name : manifestNames(list)) (isPointFileName(name) ? pointFiles : modelFiles)++;
    EXPECT_EQ(modelFiles, 527); // 526 and the messenger
    EXPECT_EQ(pointFiles, 25 + 27);
    EXPECT_EQ(manifestSnowMapModels().size(), 49u);
    EXPECT_EQ(std::string(manifestNames(manifestList::models).front()), "well02_base.tst");
    EXPECT_EQ(std::string(manifestNames(manifestList::build).back()), "building_brickworks_layer2.build");

    // Point files appear only among the static models; every snow-map model
    // is a static model that gets loaded.
    for (manifestList list : {manifestList::trees, manifestList::animated, manifestList::build})
        for (const char* name : manifestNames(list)) EXPECT_FALSE(isPointFileName(name)) << name;
    const auto models = manifestNames(manifestList::models);
    // Held as strings because the lists hold character pointers, which a set would compare by
    // address.
    const std::set<std::string> staticNames(models.begin(), models.end());
    for (const char* name : manifestSnowMapModels()) EXPECT_TRUE(staticNames.count(name)) << name;
}

TEST(ModelManifest, ClusterRadii)
{
    EXPECT_EQ(manifestClusterRadius("wood_stack.tst"), 23.0f);
    EXPECT_EQ(manifestClusterRadius("flowerbed03.tst"), 5.0f);
    EXPECT_EQ(manifestClusterRadius("camp_bench_log.tst"), 8.0f);
    EXPECT_EQ(manifestClusterRadius("building_well.build"), 0.0f);
    int clustered = 0;
    for (const char* name : manifestNames(manifestList::models)) clustered += manifestClusterRadius(name) > 0;
    EXPECT_EQ(clustered, 17);
}

} // namespace
