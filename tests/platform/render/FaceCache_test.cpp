/*
 * Checks how the plan for a render of a cube face depends on the renders before it. `run` feeds a
 * list of steps to one cache in order and compares the mode and the per-draw flags after each, so
 * a step makes sense only together with those above it. A draw is recognised by its renderer and
 * part, while its print tells whether it still looks the same.
 */
#include "platform/render/FaceCache.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three stand-in renderers: the road, a building and a car.
const int Road = 0, Building = 1, Car = 2;
// Draws point at these elements, and only their addresses tell renderers apart; the values are not
// read here.
const int Renderers[3] = {};

// A test changes `look` to make the same renderer and part appear altered.
FaceDraw draw(int who, uint32_t look, int part = 0) {
  FaceDraw d;
  d.renderer = &Renderers[who];
  d.part = part;
  d.print = {look, 7};
  return d;
}

// One render of a face: its draws, its view, and the plan expected for it.
struct Step {
  std::vector<FaceDraw> draws;
  uint32_t view;
  FaceRender mode;
  // One flag per entry of `draws`, in the same order.
  std::vector<bool> kept;
};

void run(const std::string& name, const std::vector<Step>& steps) {
  SCOPED_TRACE(name);
  // A fresh cache per scenario, so step 0 has no earlier render to agree with.
  FaceCache cache;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("render " + std::to_string(i));
    const FacePlan plan = cache.plan(steps[i].draws, {steps[i].view});
    EXPECT_EQ(plan.mode, steps[i].mode);
    EXPECT_EQ(plan.kept, steps[i].kept);
  }
}

}  // namespace

TEST(FaceCache, KeepsTheDrawsThatStayTheSameAndReusesThemWhileTheyDo) {
  const FaceRender All = FaceRender::DrawAll, Keep = FaceRender::KeepStill,
                   Reuse = FaceRender::ReuseStill;
  const FaceDraw road = draw(Road, 1), building = draw(Building, 2);
  run("nothing is kept before two renders agree, then the still draws are",
      {{{road, building}, 0, All, {false, false}},
       {{road, building}, 0, Keep, {true, true}},
       {{road, building}, 0, Reuse, {true, true}},
       {{road, building}, 0, Reuse, {true, true}}});
  // The last step swaps the list order: the road is still found as kept, now at index 1.
  run("a moving car is drawn every time and never kept",
      {{{road, draw(Car, 1)}, 0, All, {false, false}},
       {{road, draw(Car, 2)}, 0, Keep, {true, false}},
       {{road, draw(Car, 3)}, 0, Reuse, {true, false}},
       {{draw(Car, 4), road}, 0, Reuse, {false, true}}});
  // In step 2 the car's print goes from 1 to 2, so the picture is made again without it. It stands
  // still in step 3 but stays out, because the picture is being reused.
  run("a car that waits, then drives off, is left out of the picture from then on",
      {{{road, draw(Car, 1)}, 0, All, {false, false}},
       {{road, draw(Car, 1)}, 0, Keep, {true, true}},
       {{road, draw(Car, 2)}, 0, Keep, {true, false}},
       {{road, draw(Car, 2)}, 0, Reuse, {true, false}}});
  const FaceDraw sign = draw(Car, 9);
  // The lost sign forces a new picture in the last step, yet the building, unchanged since step 2,
  // is still left out.
  run("a kept draw that changes is kept no more, even once it stays put again",
      {{{road, building, sign}, 0, All, {false, false, false}},
       {{road, building, sign}, 0, Keep, {true, true, true}},
       {{road, draw(Building, 3), sign}, 0, Keep, {true, false, true}},
       {{road, draw(Building, 3), sign}, 0, Reuse, {true, false, true}},
       {{road, draw(Building, 3)}, 0, Keep, {true, false}}});
  // The building that returns in the last step is missing from the remade picture, so it is drawn
  // over it.
  run("a kept draw that goes away throws the picture away",
      {{{road, building}, 0, All, {false, false}},
       {{road, building}, 0, Keep, {true, true}},
       {{road}, 0, Keep, {true}},
       {{road, building}, 0, Reuse, {true, false}}});
  run("a new draw is drawn over the kept picture", {{{road}, 0, All, {false}},
                                                    {{road}, 0, Keep, {true}},
                                                    {{road, building}, 0, Reuse, {true, false}}});
  run("a new view (light, fog, eye) starts again", {{{road, building}, 0, All, {false, false}},
                                                    {{road, building}, 0, Keep, {true, true}},
                                                    {{road, building}, 1, All, {false, false}},
                                                    {{road, building}, 1, Keep, {true, true}}});
  run("two parts of one renderer are told apart",
      {{{draw(Road, 1, 0), draw(Road, 1, 1)}, 0, All, {false, false}},
       {{draw(Road, 1, 0), draw(Road, 2, 1)}, 0, Keep, {true, false}},
       {{draw(Road, 1, 0), draw(Road, 3, 1)}, 0, Reuse, {true, false}}});
  FaceDraw mirror = draw(Building, 5);
  // The mirror's print is equal in all three renders, so this flag alone keeps it out.
  mirror.keepable = false;
  run("a draw whose pixels can change under the same print is never kept",
      {{{road, mirror}, 0, All, {false, false}},
       {{road, mirror}, 0, Keep, {true, false}},
       {{road, mirror}, 0, Reuse, {true, false}}});
}

TEST(FaceCache, AfterForgettingNothingIsReusedUntilTwoRendersAgreeAgain) {
  FaceCache cache;
  const std::vector<FaceDraw> draws = {draw(Road, 1)};
  cache.plan(draws, {0});
  EXPECT_EQ(cache.plan(draws, {0}).mode, FaceRender::KeepStill);
  // Draws and view stay equal, so the DrawAll that follows comes from the lost history.
  cache.forget();
  EXPECT_EQ(cache.plan(draws, {0}).mode, FaceRender::DrawAll);
  EXPECT_EQ(cache.plan(draws, {0}).mode, FaceRender::KeepStill);
  EXPECT_EQ(cache.plan(draws, {0}).mode, FaceRender::ReuseStill);
}
