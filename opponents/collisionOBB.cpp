#include "opponents/collisionOBB.hpp"

#include "platform/core/TypeRegistry.hpp"

static const bool registered =
    registerType<collisionOBB>("collisionOBB", [](TypeBuilder<collisionOBB>& t) {
      t.field("tamano", &collisionOBB::tamano)
          .field("encollision", &collisionOBB::encollision)
          .field("you", &collisionOBB::you);
      // A box is no asset: its list resets but is not traced.
      t.classWide("carrosOBB", &collisionOBB::carrosOBB)
          .staticField("carrosTransOBB", &collisionOBB::carrosTransOBB);
    });
