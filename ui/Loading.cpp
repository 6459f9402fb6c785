/*
 * Checks the race scenes at start-up, counts `delay` down frame by frame, then starts one routine
 * that loads the chosen track's scene. A failed check sets `refused`, which lets the countdown run
 * but keeps the routine from starting.
 */
#include "ui/Loading.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/store/SavedStore.hpp"
#include "ui/saved_keys.hpp"

static const bool registered = registerType<Loading>("Loading", [](TypeBuilder<Loading>& t) {
  t.field("Levels", &Loading::Levels).field("delay", &Loading::delay);
});

void Loading::startUpStep() {
  SceneLoader& loader = engine().sceneLoader();
  loader.priority = LoadPriority::Low;
  const std::string where = sceneObject().path() + ": Loading";
  std::string problem;
  if (Levels.empty()) problem = "field Levels: no race scenes";
  for (size_t i = 0; i < Levels.size() && problem.empty(); ++i) {
    try {
      // Called only for the ContentError it throws on a scene it cannot give; the first problem
      // ends the loop.
      loader.entry(Levels[i]);
    } catch (const ContentError& e) {
      problem = "field Levels[" + std::to_string(i) + "]: " + e.what();
    }
  }
  if (problem.empty()) return;
  refused = true;
  logError(where, "rejected: " + problem);
  loader.lastError = where + " rejected: " + problem;
}

void Loading::frameStep() {
  delay -= engine().time.frameTime;
  // Works once: the first value below 0, say -0.01, is replaced by -100, which lies outside this
  // window for good.
  if (delay < 0 && delay > -50) {
    delay = -100;
    if (!refused) startRoutine(loadlevel());
  }
}

Routine Loading::loadlevel() {
  const int track = readTrackLog(engine().store(), static_cast<int>(Levels.size()));
  // Tracks count from 1 and the list from 0, so track 3 loads Levels[2].
  const std::shared_ptr<SceneLoadOperation> load =
      engine().loadSceneAsync(Levels[static_cast<size_t>(track - 1)]);
  // The wait looks at the load through a plain pointer: `load` keeps it alive, and a routine
  // dropped while it waits (its scene gone) then releases the load exactly once.
  const SceneLoadOperation* pending = load.get();
  co_await waitUntil([pending] { return pending->isDone(); });
}
