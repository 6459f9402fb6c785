#pragma once
// The vehicle an effect part belongs to: the topmost ancestor of the part's object (the object
// itself when it is a root).

#include "platform/core/SceneObject.hpp"

inline SceneObject& vehicleRoot(SceneObject& part) {
  SceneObject* o = &part;
  while (o->parent()) o = o->parent();
  return *o;
}
