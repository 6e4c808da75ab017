#include "world/placement/placement_services.h"

placementServices& placementHooks() {
    static placementServices services;
    return services;
}
