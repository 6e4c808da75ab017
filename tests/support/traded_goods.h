#pragma once

// Goods bought from a trading town as the player buys them: a trading post
// chosen on the build bar and put down near the camp, its manager's post
// opened in its panel once it stands, a messenger sent from the world map to
// a land town that sells the good, and, once that town's contact is open, a
// deal made in the deal dialog. The trader's wagon brings the goods to the
// post, where the town's workers fetch them.

#include <functional>
#include <string>

#include "ent/resource.h"

class scenarioTown;
namespace ent {
class building;
} // namespace ent

class tradedGoods {
public:
    explicit tradedGoods(scenarioTown& town) : m_town(town) {}

    // Chooses the trading post on the build bar; false when no place near
    // the camp is valid.
    bool placePost();
    // Runs the town, calling `look` every `lookEvery` frames, until the post
    // stands with its manager and the carrier who unloads the traders'
    // wagons, and a land town selling `kind` is in contact
    // (sending the messenger when none is), then buys `amount` of it. Whether
    // the deal was made; else problem() says where it stopped.
    bool buy(ent::resource::type kind, int amount, double most, int lookEvery, const std::function<void()>& look);

    ent::building* post() const { return m_pPost; }
    // The land town the goods come from, -1 before one is chosen.
    int seller() const { return m_iSeller; }
    const std::string& problem() const { return m_sProblem; }

private:
    int landTownSelling(ent::resource::type kind);
    bool fail(const std::string& why);

    scenarioTown& m_town;
    ent::building* m_pPost = nullptr;
    int m_iSeller = -1;
    std::string m_sProblem;
};
