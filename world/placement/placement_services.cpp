#include "world/placement/placement_services.h"

#include "world/map_view.h"

placementServices& placementHooks() {
    static placementServices services = [] {
        placementServices s;
        // The camp tool founds the camp through the world itself unless a
        // test records it.
        s.spawnCamp = [](const vec3& at) {
            if (gpMap) gpMap->spawnCamp(at);
        };
        return s;
    }();
    return services;
}
