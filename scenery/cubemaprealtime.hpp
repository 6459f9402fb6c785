#pragma once
// A live reflection: every `updateRate` seconds at most, renders the scene around `trans` into
// `cubemap` (all six faces at once, from a short-lived camera that does not see layer 8), hands
// the cubemap to `currentMaterial` as "_Cube" and puts that material on this object's renderer.
// The first render happens in the first frame. Content must give `trans`, `cubemap` and
// `currentMaterial`; without one of them the reflection stays off with one error line.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

struct Cubemap;
class Material;
class SceneObject;

class cubemaprealtime : public Script {
 public:
  SceneObject* trans = nullptr;               // Where the reflections are rendered from.
  std::shared_ptr<Cubemap> cubemap;           // Render target for the six faces.
  std::shared_ptr<Material> currentMaterial;  // Receives the cubemap; goes on this renderer.
  float updateRate = 0.2f;                    // Least seconds between two renders.

  SceneObject* renderFromPosition = nullptr;  // The placement of `trans`, taken at start-up.
  float minz = -1;  // Time of the last render minus that frame's duration.

  // The reflection camera sees every layer but this one.
  static constexpr uint32_t CullingMask = ~(1u << 8);  // -257 as a signed mask.

  void creationStep() override;
  void startUpStep() override;
  void frameStep() override;

  // Where the reflection camera stands: the centre of the world bounds of the renderer on
  // `renderFromPosition` when it has one, else that object's position.
  math::Vec3 renderPosition() const;
  // Renders made since the scene started.
  int renderCount() const { return renders_; }

 private:
  // The first designer-set field that content left empty, or null when all are set.
  const char* missingField() const;
  void renderCubemap();
  int renders_ = 0;
};
