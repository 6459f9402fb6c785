#include "vehicle/CarModel.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshBuilder.hpp"
#include "platform/render/MeshRenderer.hpp"

using math::Color;
using math::Vec2;
using math::Vec3;

static const bool registered = registerType<CarModel>("CarModel", [](TypeBuilder<CarModel>& t) {
  t.field("bodyColor", &CarModel::bodyColor).field("accentColor", &CarModel::accentColor);
  t.field("length", &CarModel::length).field("width", &CarModel::width);
  t.field("bodyHeight", &CarModel::bodyHeight).field("rideHeight", &CarModel::rideHeight);
  t.field("cabinLength", &CarModel::cabinLength).field("cabinHeight", &CarModel::cabinHeight);
  t.field("cabinBack", &CarModel::cabinBack).field("noseLength", &CarModel::noseLength);
  t.field("spoiler", &CarModel::spoiler).field("wheelRadius", &CarModel::wheelRadius);
  t.field("wheelWidth", &CarModel::wheelWidth).field("groundOffset", &CarModel::groundOffset);
});

namespace {
Color shade(Color c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// The object called `name` at or below `o`, depth first; null if none.
SceneObject* findBelow(SceneObject& o, const std::string& name) {
  for (size_t i = 0; i < o.childCount(); ++i) {
    SceneObject& c = *o.child(i);
    if (c.name == name) return &c;
    if (SceneObject* d = findBelow(c, name)) return d;
  }
  return nullptr;
}

// One drawn part of the model showing `mesh`: the object of that name that the content already
// placed below `parent` (keeping its scripts and its place) or else a new child, on the
// vehicle's layer.
SceneObject& addPart(Engine& e, const char* name, SceneObject& parent, std::shared_ptr<Mesh> mesh,
                     std::shared_ptr<Material> material) {
  SceneObject* given = findBelow(parent, name);
  SceneObject& o = given ? *given : e.createObject(name, &parent);
  o.layer = parent.layer;
  auto& r = o.addComponent<MeshRenderer>();
  r.setMesh(std::move(mesh));
  r.setSharedMaterial(std::move(material));
  return o;
}
}  // namespace

std::shared_ptr<Mesh> CarModel::buildBody() const {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "car body";
  MeshBuilder b(*mesh);
  float hw = width / 2, hl = length / 2;
  float y0 = rideHeight, y1 = rideHeight + bodyHeight;

  // Lower body: the bonnet slopes down towards the nose, the tail is cut square.
  b.setColor(bodyColor);
  b.block(y0, {-hw, -hl}, {hw, hl}, y1, {-hw + 0.06f, -hl + 0.08f}, {hw - 0.06f, hl - noseLength});
  // A darker sill and bumpers make the body read from afar.
  b.setColor(shade(bodyColor, 0.35f));
  b.block(y0 - 0.08f, {-hw - 0.02f, -hl - 0.05f}, {hw + 0.02f, hl + 0.05f}, y0 + 0.14f,
          {-hw - 0.02f, -hl - 0.05f}, {hw + 0.02f, hl + 0.05f});

  // Glasshouse, tinted glass under a roof in the body colour.
  float cz0 = cabinBack, cz1 = cabinBack + cabinLength;
  b.setColor({0.08f, 0.1f, 0.16f, 1});
  b.block(y1, {-hw + 0.12f, cz0}, {hw - 0.12f, cz1}, y1 + cabinHeight, {-hw + 0.3f, cz0 + 0.3f},
          {hw - 0.3f, cz1 - 0.55f});
  b.setColor(bodyColor);
  b.block(y1 + cabinHeight - 0.02f, {-hw + 0.28f, cz0 + 0.28f}, {hw - 0.28f, cz1 - 0.53f},
          y1 + cabinHeight + 0.06f, {-hw + 0.32f, cz0 + 0.34f}, {hw - 0.32f, cz1 - 0.6f});

  // Racing stripe over bonnet, roof and boot.
  b.setColor(accentColor);
  float sw = width * 0.12f;
  b.block(y1, {-sw, cz1 - 0.1f}, {sw, hl - noseLength + 0.02f}, y1 + 0.015f, {-sw, cz1 - 0.1f},
          {sw, hl - noseLength + 0.02f});
  b.block(y1, {-sw, -hl + 0.08f}, {sw, cz0}, y1 + 0.015f, {-sw, -hl + 0.08f}, {sw, cz0});

  // Head lights and the dark lenses of the tail lights.
  float ly = y0 + bodyHeight * 0.45f;
  for (float side : {-1.0f, 1.0f}) {
    float x0 = side * (hw - 0.5f), x1 = side * (hw - 0.12f);
    b.setColor({1, 0.95f, 0.75f, 1});
    b.block(ly - 0.08f, {std::min(x0, x1), hl - 0.04f}, {std::max(x0, x1), hl + 0.02f}, ly + 0.08f,
            {std::min(x0, x1), hl - 0.04f}, {std::max(x0, x1), hl + 0.02f});
    b.setColor({0.35f, 0.02f, 0.02f, 1});
    b.block(ly - 0.07f, {std::min(x0, x1), -hl - 0.02f}, {std::max(x0, x1), -hl + 0.04f},
            ly + 0.09f, {std::min(x0, x1), -hl - 0.02f}, {std::max(x0, x1), -hl + 0.04f});
  }

  if (spoiler) {
    b.setColor(accentColor);
    for (float side : {-1.0f, 1.0f})
      b.block(y1, {side * (hw - 0.35f) - 0.04f, -hl + 0.15f},
              {side * (hw - 0.35f) + 0.04f, -hl + 0.3f}, y1 + 0.3f,
              {side * (hw - 0.35f) - 0.04f, -hl + 0.15f},
              {side * (hw - 0.35f) + 0.04f, -hl + 0.3f});
    b.block(y1 + 0.3f, {-hw + 0.05f, -hl + 0.02f}, {hw - 0.05f, -hl + 0.42f}, y1 + 0.36f,
            {-hw + 0.05f, -hl + 0.05f}, {hw - 0.05f, -hl + 0.4f});
  }
  return mesh;
}

std::shared_ptr<Mesh> CarModel::buildWheel() const {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "wheel";
  MeshBuilder b(*mesh);
  b.setColor({0.09f, 0.09f, 0.1f, 1});
  b.cylinderX({0, 0, 0}, wheelRadius, wheelWidth, 14);
  // Rim on both faces, so the spin shows from either side.
  b.setColor({0.75f, 0.76f, 0.8f, 1});
  b.cylinderX({0, 0, 0}, wheelRadius * 0.55f, wheelWidth + 0.02f, 6);
  // Built across x, turned to lie along z.
  const math::Quat turn = math::Quat::euler(0, 90, 0);
  for (Vec3& p : mesh->positions) p = turn * p;
  for (Vec3& n : mesh->normals) n = turn * n;
  return mesh;
}

void CarModel::creationStep() {
  Engine& e = engine();
  // Every part hangs under "Model", lowered so the wheels touch the ground.
  SceneObject* given = sceneObject().findChild("Model");
  SceneObject& root = given ? *given : e.createObject("Model", &sceneObject());
  root.layer = sceneObject().layer;
  root.setLocalPosition({0, -groundOffset, 0});

  auto paint = std::make_shared<Material>("lit");
  paint->name = "car paint";
  addPart(e, "Body", root, buildBody(), paint);

  auto wheel = buildWheel();
  float hw = width / 2 - wheelWidth / 2 + 0.04f, axle = length / 2 - 0.85f;
  const struct {
    const char* name;
    Vec3 at;
  } wheels[] = {{"Wheel FL", {-hw, wheelRadius, axle}},
                {"Wheel FR", {hw, wheelRadius, axle}},
                {"Wheel RL", {-hw, wheelRadius, -axle}},
                {"Wheel RR", {hw, wheelRadius, -axle}}};
  for (auto& w : wheels) {
    // Turned so the axle (the wheel's own z) points to the car's left: a spin about it by a
    // negative angle rolls the wheel forward.
    SceneObject& part = addPart(e, w.name, root, wheel, paint);
    part.setLocalPosition(w.at);
    part.setLocalEulerAngles({0, -90, 0});
  }

  // Tail-light glow: two quads just behind the lenses, dark until lit (alpha of _TintColor).
  auto glowMesh = std::make_shared<Mesh>();
  MeshBuilder g(*glowMesh);
  float ly = rideHeight + bodyHeight * 0.45f, hl = length / 2;
  for (float side : {-1.0f, 1.0f}) {
    float x0 = side * (width / 2 - 0.55f), x1 = side * (width / 2 - 0.07f);
    g.quad({x0, ly - 0.13f, -hl - 0.05f}, {x0, ly + 0.15f, -hl - 0.05f},
           {x1, ly + 0.15f, -hl - 0.05f}, {x1, ly - 0.13f, -hl - 0.05f}, {0, 0, -1});
  }
  auto glow = std::make_shared<Material>("additive");
  glow->name = "tail lights";
  glow->setTexture("_MainTex", e.assets.find<Texture>("spark"));
  glow->setColor("_TintColor", {1, 0.15f, 0.1f, 0});
  addPart(e, "TailLights", root, glowMesh, glow);

  // Soft shadow on the ground under the car. The quad lies in the part's own x-y plane and the
  // part is turned 90 degrees about x to lay it flat, the way a shadow script turns it to the
  // ground below.
  auto shadowMesh = std::make_shared<Mesh>();
  MeshBuilder s(*shadowMesh);
  float sx = width / 2 + 0.35f, sz = length / 2 + 0.45f;
  s.quad({-sx, sz, -0.03f}, {-sx, -sz, -0.03f}, {sx, -sz, -0.03f}, {sx, sz, -0.03f}, {0, 0, -1});
  auto shade = std::make_shared<Material>("transparent");
  shade->name = "car shadow";
  shade->setTexture("_MainTex", e.assets.find<Texture>("carshadow"));
  shade->setColor("_TintColor", {0.5f, 0.5f, 0.5f, 0.45f});
  addPart(e, "Shadow", root, shadowMesh, shade).setLocalEulerAngles({90, 0, 0});
}
