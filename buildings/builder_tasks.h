#pragma once

#include <memory>

namespace ai {
class task;
}

namespace ent {
class building;
class citizen;
} // namespace ent

// The builders' round shared by every builders' workplace: fetch what the
// project misses, or walk over to it, or take its next build step, each job
// ending with a return to the workplace for the next one.
namespace builderTasks {

// Builders farther than this from the site's entrance walk there first.
constexpr float NEAR_SITE = 100.0f;
// A site whose entrance fences close off is built from the town's nearest
// node: within NEAR_SITE when one lies there, else up to this far, as a large
// yard (an orchard's) can keep the nearest road farther off than that.
constexpr float FENCED_SITE_REACH = 3.0f * NEAR_SITE;
// Past this many nodes, the ground around a site's entrance is the open town
// rather than a pocket that fences close off.
constexpr int POCKET_NODES = 256;

// A supply run for the project's missing materials, starting the worker's
// shift first when it is not running; null when the project offers none.
std::shared_ptr<ai::task> supply(ent::building& workplace, ent::building& project, ent::citizen* worker);

// The walk to a distant site, else the project's next build step. With
// bOnSiteCounts a builder standing inside the site's outline is on site
// however far its entrance lies. A site whose entrance fences close off is
// walked to at the town's node nearest the entrance (within
// FENCED_SITE_REACH), and a builder near that node is on site.
std::shared_ptr<ai::task> build(ent::building& workplace, ent::building& project, ent::citizen* worker,
                                bool bOnSiteCounts);

} // namespace builderTasks
