/*
 * Checks how the registry treats static fields of component classes: it records their declared
 * values, restores them on request, and clears pointers among them when the object or component
 * they point at is destroyed. Registration happens once, before any test, while the fields
 * themselves are shared by the whole process. A test therefore first puts them into a known state,
 * mostly by building Objects, which resets them and points them at fresh objects. It then destroys
 * something and compares what is left with the survivors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace {

// A component that class-wide fields point at.
class Marker : public Script {};

// Records, in beforeDestroy, whether the class-wide reference to its object was still set.
class Watcher : public Script {
 public:
  // Static, because the component is gone by the time the test reads the answer.
  static inline bool sawItself = false;
  // Defined further down because it reads Shared, which is declared after this class.
  void beforeDestroy() override;
};

// Class-wide fields of several kinds. The string is too long for the small-string buffer and
// the list is filled, so both are initialised dynamically, before `registered` below.
class Shared : public Script {
 public:
  static inline int count = 3;
  static inline float ratio = 0.65f;
  static inline std::string message = "a message too long to sit in the small-string buffer";
  static inline std::vector<int> order{3, 1, 2};
  static inline math::Vec3 offset{1, 2, 3};
  static inline std::vector<std::shared_ptr<int>> boxes{std::make_shared<int>(7)};
  // Two pointers of the same kind, so that a test can destroy the object behind one and see that
  // the other stays.
  static inline SceneObject* target = nullptr;
  static inline SceneObject* kept = nullptr;
  static inline Marker* marker = nullptr;
  static inline std::vector<SceneObject*> vehicles;
  static inline std::vector<Marker*> markers;
};

void Watcher::beforeDestroy() {
  // Holds only if the references are cleared after this call, not before it.
  sawItself = Shared::target == &sceneObject();
}

// A field added with staticField can be looked up and written as JSON through its class. One added
// with classWide, here a list of shared pointers, is only listed and reset.
const bool registered = registerType<Shared>("ClassWideShared", [](TypeBuilder<Shared>& t) {
  t.staticField("count", &Shared::count)
      .staticField("ratio", &Shared::ratio)
      .staticField("message", &Shared::message)
      .staticField("order", &Shared::order)
      .staticField("offset", &Shared::offset)
      .classWide("boxes", &Shared::boxes)
      .staticField("target", &Shared::target)
      .staticField("kept", &Shared::kept)
      .staticField("marker", &Shared::marker)
      .staticField("vehicles", &Shared::vehicles)
      .staticField("markers", &Shared::markers);
});

// A vehicle with a wheel below it, and another vehicle; the class-wide fields point at all.
struct Objects {
  // The members are initialised in the order they are declared below, so car must stay ahead of
  // wheel, which takes it as its parent, and of its marker.
  explicit Objects(Engine& e)
      : car(e.createObject("Car")),
        wheel(e.createObject("Wheel", &car)),
        other(e.createObject("Other")),
        carMarker(car.addComponent<Marker>()),
        otherMarker(other.addComponent<Marker>()) {
    // Drops whatever an earlier test left in the fields before the new references are set.
    TypeRegistry::instance().resetAllStatics();
    Shared::target = &car;
    Shared::kept = &other;
    Shared::marker = &carMarker;
    // The survivor stands between the two vehicles that go when the car is destroyed, so clearing
    // has to remove entries on both sides of it.
    Shared::vehicles = {&car, &other, &wheel};
    Shared::markers = {&otherMarker, &carMarker};
  }
  // Plain references that do not keep anything alive. After a destruction only those to survivors
  // may still be used.
  SceneObject& car;
  SceneObject& wheel;
  SceneObject& other;
  Marker& carMarker;
  Marker& otherMarker;
};

}  // namespace

TEST(ClassWideFields, RegistrationRecordsTheDeclaredValuesAndOneResetRestoresThem) {
  Shared::count = 9;
  Shared::ratio = 0;
  Shared::message = "changed";
  Shared::order.clear();
  Shared::offset = {};
  Shared::boxes.clear();
  Engine engine;
  // The engine and this object are still alive at the reset below, so the null found afterwards
  // comes from the reset and not from a destruction.
  Shared::target = &engine.createObject("Anything");

  TypeRegistry::instance().resetAllStatics();

  EXPECT_EQ(Shared::count, 3);
  EXPECT_EQ(Shared::ratio, 0.65f);
  EXPECT_EQ(Shared::message, "a message too long to sit in the small-string buffer");
  EXPECT_EQ(Shared::order, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(Shared::offset.z, 3);
  ASSERT_EQ(Shared::boxes.size(), 1u);
  EXPECT_EQ(*Shared::boxes[0], 7);
  EXPECT_EQ(Shared::target, nullptr);
}

TEST(ClassWideFields, TracedFieldsAreNamedByTheClassAndResetOnlyOnesAreNot) {
  const TypeInfo* info = TypeRegistry::instance().find("ClassWideShared");
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->staticField("message"), nullptr);
  // An earlier test may have changed the list, so it is put back before its JSON form is compared.
  TypeRegistry::instance().resetAllStatics();
  EXPECT_EQ(info->staticField("order")->write(), nlohmann::json({3, 1, 2}));
  EXPECT_EQ(info->staticField("boxes"), nullptr);
  std::vector<std::string> names;
  for (auto& f : TypeRegistry::instance().classWideFields()) names.push_back(f.name);
  // The list covers the whole registry, so it also holds a field of Application, which is not
  // registered here.
  for (const char* name : {"ClassWideShared.count", "ClassWideShared.boxes",
                           "ClassWideShared.markers", "Application.platformOverride_"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(ClassWideFields, ReferencesIntoADestroyedObjectAreClearedAndOthersKept) {
  struct Case {
    const char* way;
    std::function<void(Engine&, SceneObject&)> destroy;
  };
  // destroy only takes effect by the end of the next step, destroyNow straight away. Both must
  // leave the same references behind.
  const Case cases[] = {
      {"at the end of the frame",
       [](Engine& e, SceneObject& o) {
         e.destroy(o);
         e.step(1.0f / 60);
       }},
      {"at once", [](Engine& e, SceneObject& o) { e.destroyNow(o); }},
  };
  for (const Case& c : cases) {
    Engine engine;
    Objects s(engine);
    c.destroy(engine, s.car);
    EXPECT_EQ(Shared::target, nullptr) << c.way;
    EXPECT_EQ(Shared::marker, nullptr) << c.way;
    EXPECT_EQ(Shared::kept, &s.other) << c.way;
    // The wheel is a child of the car and goes with it, so {car, other, wheel} shrinks to {other}.
    EXPECT_EQ(Shared::vehicles, std::vector<SceneObject*>{&s.other}) << c.way;
    EXPECT_EQ(Shared::markers, std::vector<Marker*>{&s.otherMarker}) << c.way;
  }
}

TEST(ClassWideFields, AComponentDestroyedAloneIsForgottenWhileItsObjectIsKept) {
  Engine engine;
  Objects s(engine);
  // Destroys only the component. The references to its object must stay, so all three vehicles are
  // still listed afterwards.
  engine.destroy(s.carMarker);
  engine.step(1.0f / 60);
  EXPECT_EQ(Shared::marker, nullptr);
  EXPECT_EQ(Shared::markers, std::vector<Marker*>{&s.otherMarker});
  EXPECT_EQ(Shared::target, &s.car);
  EXPECT_EQ(Shared::vehicles.size(), 3u);
}

TEST(ClassWideFields, EveryReferenceIsClearedWhenTheEngineGoes) {
  // Held by pointer so that the engine can end in the middle of the test. The references in s
  // dangle after that and are not used again.
  auto engine = std::make_unique<Engine>();
  Objects s(*engine);
  engine.reset();
  EXPECT_EQ(Shared::target, nullptr);
  EXPECT_EQ(Shared::kept, nullptr);
  EXPECT_EQ(Shared::marker, nullptr);
  EXPECT_TRUE(Shared::vehicles.empty());
  EXPECT_TRUE(Shared::markers.empty());
}

TEST(ClassWideFields, BeforeDestroyStillSeesTheReferencesToItsObject) {
  Engine engine;
  Objects s(engine);
  s.car.addComponent<Watcher>();
  engine.step(1.0f / 60);
  // Cleared right before the destruction, so a true can only come from the beforeDestroy call
  // under test.
  Watcher::sawItself = false;
  engine.destroyNow(s.car);
  EXPECT_TRUE(Watcher::sawItself);
  EXPECT_EQ(Shared::target, nullptr);
}
