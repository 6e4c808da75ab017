#pragma once
// The fixed facts of every resource type: display names, icons, food list,
// crop nutrient demand, carry, cart and wagon amounts, stall and carried
// models. They are static functions of the stock record, declared with it.

#include "ent/resource.h"
