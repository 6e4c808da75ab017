#pragma once
// The creator of each entity kind whose class exists: it allocates a new
// object of exactly that class and constructs it, nothing more (no init, no
// type name, no registration). The caller owns the object.

#include "core/str.h"

#include <functional>

namespace ent {
class base;
}

using entityCreator = std::function<ent::base*()>;

// The creator registered for a kind's type name; empty for a kind whose
// class has none yet and for any unknown name.
entityCreator findEntityCreator(const str& kind);

// Makes an entity by its exact type name through the catalogue. An unknown
// kind, or one without a creator, logs an error and gives null.
ent::base* createCatalogueEntity(const str& kind);
