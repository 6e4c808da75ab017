#include "world/town_services.h"

#include "world/map_view.h"

townServices& townHooks()
{
    static townServices services = [] {
        townServices s;
        // Newcomers arrive through the world itself unless a test records them.
        s.createNewcomerFamily = [](ent::building* dwelling, bool tavern) {
            if (gpMap) gpMap->createNewcomerFamily(dwelling, tavern);
        };
        return s;
    }();
    return services;
}
