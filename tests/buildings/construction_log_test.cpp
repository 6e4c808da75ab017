#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/log.h"
#include "tests/buildings/construction_site.h"

namespace {

using ent::building;
using ent::resource;

// A site's life from start to demolition and back, with a cart fetching
// its clay, under the given logging.
std::string logOfASitesLife(bool verbose)
{
    constructionWorld w;
    testSite* s = w.building<testSite>(building::PLACING);
    s->m_aParts.push(new buildingPart(0, w.addModel("logged.build", {{resource::CLAY, 150}}), 1, vec3(), 0.0f, -1));
    s->m_pEntrance = w.hw.addNode(vec3(0, 0, -50));
    w.supplier(resource::CLAY, 250);
    testCart* cart = w.cart(0);
    const bool previous = gbVerbose;
    gbVerbose = verbose;
    testing::internal::CaptureStdout();
    s->startConstruction();
    s->rebuildNeededResources();
    std::shared_ptr<ai::task> plan;
    s->getConstructionSupplyTask(plan, w.builder(), nullptr);
    logLine("cart index %d", w.hw.world().m_aEnts.indexOf(cart));
    s->togglePauseConstruction();
    s->togglePauseConstruction();
    s->startDemolish();
    s->cancelDemolish();
    s->m_eState = building::ACTIVE;
    s->onConstructionFinished();
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = previous;
    EXPECT_TRUE(plan) << "a cart was sent";
    return log;
}

} // namespace

// Construction, the cart sent for its material, pause, demolition and its
// cancel and the finish are each logged while verbose logging is on, in the
// order they happen, and not at all otherwise.
TEST(ConstructionLog, ASitesLifeIsLoggedOnlyWhileVerbose)
{
    const std::string log = logOfASitesLife(true);
    const size_t indexAt = log.find("cart index ");
    ASSERT_NE(indexAt, std::string::npos) << log;
    const std::string cartIndex = log.substr(indexAt + 11, log.find('\n', indexAt) - indexAt - 11);
    size_t at = 0;
    for (const std::string& line :
         {std::string("test_site building::startConstruction\n"), "reserving cart " + cartIndex + "\n",
          std::string("paused construction\n"), std::string("resumed construction\n"),
          std::string("test_site building::startDemolish\n"), std::string("test_site building::cancelDemolish\n"),
          std::string("test_site building::onConstructionFinished\n")}) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" in\n" << log;
        at = found + line.size();
    }
    EXPECT_EQ(logOfASitesLife(false), "");
}
