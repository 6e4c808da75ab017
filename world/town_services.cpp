#include "world/town_services.h"

townServices& townHooks()
{
    static townServices services;
    return services;
}
