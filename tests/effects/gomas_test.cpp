#include "effects/gomas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

// Presses the player's capsule down onto whatever is below it every frame, so its grounded
// flag says whether it stands on something.
struct pressDown : Script {
  void frameStep() override { sceneObject().getComponent<CharacterCapsule>()->move({0, -0.2f, 0}); }
};

// A flat road, the player's vehicle on it (or high above it) with four tyre markers, and a
// skid mark object beside it.
struct SkidMarks : GameTest {
  SceneObject& car = engine.createObject("Player");
  SceneObject* markers[4] = {};
  SceneObject& marksObject = engine.createObject("Marks", &car);
  std::vector<std::string> errors;
  LogSink previousSink = setLogSink([this](const std::string& line) { errors.push_back(line); });

  ~SkidMarks() override { setLogSink(previousSink); }

  // Builds the scene; the marks get `maxMarks` slots and markers unless `withoutMarker` names
  // one (1..4) to leave out.
  gomas& build(int32_t maxMarks = 1024, int withoutMarker = 0) {
    SceneObject& road = engine.createObject("Road");
    road.setPosition({0, -0.5f, 0});
    road.addComponent<BoxCollider>().size = {2000, 1, 2000};
    car.setPosition({0, 1.1f, 0});
    car.addComponent<CharacterCapsule>();
    car.addComponent<pressDown>();
    const math::Vec3 at[4] = {
        {-0.8f, -1, 1.2f}, {0.8f, -1, 1.2f}, {-0.8f, -1, -1.2f}, {0.8f, -1, -1.2f}};
    for (int k = 0; k < 4; ++k) {
      markers[k] = &engine.createObject("Tyre " + std::to_string(k + 1), &car);
      markers[k]->setLocalPosition(at[k]);
    }
    carroprincipal::carro = &car;
    marksObject.addComponent<MeshRenderer>();
    auto g = std::make_unique<gomas>();
    g->maxMarks = maxMarks;
    SceneObject** fields[4] = {&g->marca1, &g->marca2, &g->marca3, &g->marca4};
    for (int k = 0; k < 4; ++k)
      if (withoutMarker != k + 1) *fields[k] = markers[k];
    return static_cast<gomas&>(marksObject.addComponent(std::move(g)));
  }
  // The race-wide state of a slide of `amount` (|steering| x speed share - 0.5).
  static void slideBy(float amount) {
    carroprincipal::Smaxspeed = 300;
    carroprincipal::Sspeed = 300;
    carroprincipal::steering = amount + 0.5f;
  }
  // Drives 1 unit forwards per frame for n frames.
  void drive(int n) {
    for (int i = 0; i < n; ++i) {
      car.setPosition(car.position() + math::Vec3{0, 0, 1});
      frames(1);
    }
  }
};

// What the mesh draws in slot i, checked against the ring.
void expectSlotMatchesRing(const gomas& g, int32_t slot) {
  const Mesh& m = *g.mesh();
  const size_t v = 4 * static_cast<size_t>(slot);
  const markSection& curr = g.skidmarks[slot];
  if (!g.segmentDrawn(slot)) {
    for (size_t i = v; i < v + 4; ++i) EXPECT_EQ(m.colors[i].a, 0) << "slot " << slot;
    EXPECT_EQ(m.positions[v], m.positions[v + 3]) << "slot " << slot;
    return;
  }
  const markSection& last = g.skidmarks[curr.lastIndex % g.maxMarks];
  EXPECT_EQ(m.positions[v], last.posl) << "slot " << slot;
  EXPECT_EQ(m.positions[v + 1], last.posr) << "slot " << slot;
  EXPECT_EQ(m.positions[v + 2], curr.posl) << "slot " << slot;
  EXPECT_EQ(m.positions[v + 3], curr.posr) << "slot " << slot;
  EXPECT_EQ(m.colors[v].a, last.intensity) << "slot " << slot;
  EXPECT_EQ(m.colors[v + 3].a, curr.intensity) << "slot " << slot;
  EXPECT_EQ(m.uvs[v + 1], (math::Vec2{1, 0}));
  EXPECT_EQ(m.uvs[v + 2], (math::Vec2{0, 1}));
}

}  // namespace

TEST_F(SkidMarks, SlideOpacityFollowsSteeringAndSpeedShare) {
  struct Case {
    float steering, speed, maxSpeed, slide;
  } cases[] = {
      {0, 300, 300, -0.5f},    // Driving straight.
      {2, 0, 300, -0.5f},      // Standing.
      {1, 150, 300, 0},        // Exactly 0: a transparent section.
      {-1, 300, 300, 0.5f},    // Either way round.
      {2, 300, 300, 1.5f},     // Stored as 1.
      {1.5f, 200, 300, 0.5f},  //
      {2, 300, 0, -0.5f},      // No top speed: no mark rather than a division by zero.
  };
  for (const Case& c : cases) {
    carroprincipal::steering = c.steering;
    carroprincipal::Sspeed = c.speed;
    carroprincipal::Smaxspeed = c.maxSpeed;
    EXPECT_NEAR(gomas::slide(), c.slide, 1e-6) << c.steering << " " << c.speed;
  }
}

TEST_F(SkidMarks, IntensityIsCutToOneAndBelowZeroStoresNothing) {
  gomas& g = build();
  struct Case {
    float slide;
    bool stored;
    float intensity;
  } cases[] = {{1.7f, true, 1}, {1, true, 1},         {0.25f, true, 0.25f},
               {0, true, 0},    {-0.0001f, false, 0}, {-0.5f, false, 0}};
  for (const Case& c : cases) {
    const int32_t before = g.numMarks;
    const int32_t serial = g.AddSkidMark({0, 0, 0}, {0, 1, 0}, c.slide, -1);
    EXPECT_EQ(serial != -1, c.stored) << c.slide;
    EXPECT_EQ(g.numMarks, before + (c.stored ? 1 : 0)) << c.slide;
    if (c.stored) {
      EXPECT_FLOAT_EQ(g.skidmarks[serial].intensity, c.intensity) << c.slide;
    }
  }
}

TEST_F(SkidMarks, DriveStraightAddsNothingAndBreaksEveryChain) {
  gomas& g = build();
  slideBy(0.5f);
  drive(3);
  ASSERT_EQ(g.numMarks, 12);
  const uint64_t version = g.mesh()->version;
  slideBy(-0.5f);
  drive(3);
  EXPECT_EQ(g.numMarks, 12);
  EXPECT_EQ(g.mesh()->version, version);
  EXPECT_EQ(g.index, -1);
  EXPECT_EQ(g.index4, -1);
}

TEST_F(SkidMarks, SlidingFrameAddsFourSectionsLiftedAboveTheMarkersWithOneMeshUpdate) {
  gomas& g = build();
  slideBy(0.5f);
  drive(1);  // Lets the capsule settle on the road.
  const uint64_t version = g.mesh()->version;
  drive(1);
  EXPECT_EQ(g.mesh()->version, version + 1);
  EXPECT_EQ(g.numMarks, 8);
  EXPECT_EQ((std::vector<int32_t>{g.index, g.index2, g.index3, g.index4}),
            (std::vector<int32_t>{4, 5, 6, 7}));
  for (int k = 0; k < 4; ++k) {
    const markSection& s = g.skidmarks[4 + k];
    EXPECT_TRUE(math::approxEqual(s.pos, markers[k]->position() + math::Vec3{0, 0.02f, 0}));
    EXPECT_EQ(s.lastIndex, k);
  }
}

TEST_F(SkidMarks, AChainDrawsItsFirstQuadAtTheThirdSection) {
  gomas& g = build();
  const math::Vec3 up{0, 1, 0};
  const int32_t a = g.AddSkidMark({0, 0, 0}, up, 1, -1);
  const int32_t b = g.AddSkidMark({0, 0, 1}, up, 1, a);
  // The second section's segment has no length: both ends sit around the second section.
  EXPECT_EQ(g.skidmarks[a].posl, g.skidmarks[b].posl);
  EXPECT_EQ(g.skidmarks[a].posr, g.skidmarks[b].posr);
  const int32_t c = g.AddSkidMark({0, 0, 2}, up, 1, b);
  // dir (0, 0, 1) x up (0, 1, 0) = (-1, 0, 0): the left edge is on -x.
  EXPECT_TRUE(math::approxEqual(g.skidmarks[c].posl, {-0.1375f, 0.02f, 2}));
  EXPECT_TRUE(math::approxEqual(g.skidmarks[c].posr, {0.1375f, 0.02f, 2}));
  EXPECT_FALSE(g.segmentDrawn(a));
  EXPECT_TRUE(g.segmentDrawn(b));
  EXPECT_TRUE(g.segmentDrawn(c));
  frames(1);
  for (int32_t s : {a, b, c}) expectSlotMatchesRing(g, s);
}

TEST_F(SkidMarks, TheSameMarkerPositionTwiceGivesADegenerateQuad) {
  gomas& g = build();
  const int32_t a = g.AddSkidMark({3, 0, 3}, {0, 1, 0}, 1, -1);
  const int32_t b = g.AddSkidMark({3, 0, 3}, {0, 1, 0}, 1, a);
  EXPECT_EQ(g.skidmarks[b].posl, g.skidmarks[b].pos);
  EXPECT_EQ(g.skidmarks[b].posr, g.skidmarks[b].pos);
}

TEST_F(SkidMarks, AWrappedRingReplacesTheOldestSectionAndDropsSegmentsFromIt) {
  gomas& g = build();
  const math::Vec3 up{0, 1, 0};
  // One long chain of 1030 sections in a ring of 1024.
  int32_t last = -1;
  for (int i = 0; i < 1030; ++i) last = g.AddSkidMark({0, 0, float(i)}, up, 0.5f, last);
  EXPECT_EQ(g.numMarks, 1030);
  // Serial 1024 went into slot 0, replacing serial 0; 1029 into slot 5.
  EXPECT_FLOAT_EQ(g.skidmarks[0].pos.z, 1024);
  EXPECT_EQ(g.skidmarks[5].lastIndex, 1028);
  // Serial 7's predecessor is 6, the oldest still stored: not drawn. Serial 8's (7) is.
  EXPECT_FALSE(g.segmentDrawn(7));
  EXPECT_TRUE(g.segmentDrawn(8));
  frames(1);
  for (int32_t s = 0; s < 1024; ++s) expectSlotMatchesRing(g, s);
}

TEST_F(SkidMarks, MeshMatchesTheRingFrameByFrameWhileTheRingWrapsAndUploadsOnlyChangedQuads) {
  gomas& g = build(64);
  slideBy(0.6f);
  for (int frame = 0; frame < 60; ++frame) {
    // A break every so often starts new chains.
    slideBy(frame % 13 == 12 ? -0.5f : 0.2f + 0.01f * (frame % 7));
    // As the renderer does after an upload: the next run starts from here.
    Mesh& mesh = *g.mesh();
    mesh.changed = {mesh.version, mesh.version, 0, 0};
    drive(1);
    for (int32_t s = 0; s < 64; ++s) expectSlotMatchesRing(g, s);
    const Mesh::VertexChange& run = g.mesh()->changed;
    // Away from the end of the ring, a frame touches its four new slots and the four whose
    // segments just lost their start, next to them.
    const int32_t head = g.numMarks % 64;
    if (frame % 13 != 12 && head >= 8 && head < 56) {
      EXPECT_LE(run.end - run.first, size_t(4 * 9)) << "frame " << frame;
    }
  }
  EXPECT_GT(g.numMarks, 64 * 3);
}

TEST_F(SkidMarks, NoMarksWhileAirborneAndTheChainJoinsAcrossTheJump) {
  gomas& g = build();
  slideBy(0.5f);
  drive(3);
  const int32_t beforeJump = g.numMarks;
  const int32_t chain = g.index2;
  car.setPosition({0, 40, car.position().z});
  drive(5);
  EXPECT_EQ(g.numMarks, beforeJump);
  EXPECT_EQ(g.index2, chain);
  car.setPosition({0, 1.1f, car.position().z});
  drive(2);
  ASSERT_GT(g.numMarks, beforeJump);
  EXPECT_EQ(g.skidmarks[beforeJump + 1].lastIndex, chain);
}

// Builds broken marks and expects one error line naming the marks object and `field`, and a
// race that runs on without marks.
void expectRejected(SkidMarks& scene, int32_t maxMarks, int withoutMarker, const char* field) {
  gomas& g = scene.build(maxMarks, withoutMarker);
  ASSERT_EQ(scene.errors.size(), 1u) << field;
  EXPECT_NE(scene.errors[0].find("/Player/Marks"), std::string::npos) << scene.errors[0];
  EXPECT_NE(scene.errors[0].find(std::string("field ") + field), std::string::npos)
      << scene.errors[0];
  EXPECT_FALSE(g.enabled());
  SkidMarks::slideBy(1);
  scene.drive(2);
  EXPECT_EQ(g.numMarks, 0);
}

TEST_F(SkidMarks, ZeroMaxMarksIsRejectedWithOneLine) {
  expectRejected(*this, 0, 0, "maxMarks");
}

TEST_F(SkidMarks, NegativeMaxMarksIsRejectedWithOneLine) {
  expectRejected(*this, -3, 0, "maxMarks");
}

TEST_F(SkidMarks, AMissingWheelMarkerIsRejectedWithOneLine) {
  expectRejected(*this, 1024, 3, "marca3");
}

TEST_F(SkidMarks, TheMarkObjectStaysAtTheWorldOriginWhileTheVehicleMoves) {
  build();
  car.setRotation(math::Quat::euler(0, 40, 0));
  drive(2);
  EXPECT_TRUE(math::approxEqual(marksObject.position(), {0, 0, 0}));
  EXPECT_LT(math::angleBetween(marksObject.rotation(), math::Quat::identity()), 0.01f);
}

// Slides for ten frames with a ring of `size` slots, fewer than a frame's four sections.
void expectTinyRingMatchesItsMesh(SkidMarks& scene, int32_t size) {
  gomas& g = scene.build(size);
  for (int frame = 0; frame < 10; ++frame) {
    SkidMarks::slideBy(0.5f);
    scene.drive(1);
    for (int32_t s = 0; s < size; ++s) expectSlotMatchesRing(g, s);
  }
  EXPECT_EQ(g.numMarks, 40);
}

TEST_F(SkidMarks, ARingOfOneSlotMatchesItsMesh) {
  expectTinyRingMatchesItsMesh(*this, 1);
}

TEST_F(SkidMarks, ARingOfThreeSlotsMatchesItsMesh) {
  expectTinyRingMatchesItsMesh(*this, 3);
}
