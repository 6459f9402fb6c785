/*
 * Steers and moves its object each frame and sets a class-wide flag from a one-second coroutine,
 * with its fields registered by name so that traces can read them.
 */
#include "app/TraceProbe.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

static const bool registered =
    registerType<TraceProbe>("TraceProbe", [](TypeBuilder<TraceProbe>& t) {
      t.field("speed", &TraceProbe::speed).field("turnRate", &TraceProbe::turnRate);
      t.field("heading", &TraceProbe::heading).field("updates", &TraceProbe::updates);
      t.staticField("startedCount", &TraceProbe::startedCount)
          .staticField("waited", &TraceProbe::waited);
    });

void TraceProbe::startUpStep() {
  ++startedCount;
  startRoutine(waitOneSecond());
}

void TraceProbe::frameStep() {
  Engine& e = engine();
  ++updates;
  // At the default turnRate, full steering over a 1/60 s frame adds 1.5 degrees. The move below
  // uses the updated heading.
  heading += e.input.axis("Horizontal") * turnRate * e.time.frameTime;
  sceneObject().setEulerAngles({0, heading, 0});
  sceneObject().setPosition(sceneObject().position() +
                            math::headingDirection(heading) * speed * e.time.frameTime);
}

Routine TraceProbe::waitOneSecond() {
  co_await waitSeconds(1.0f);
  waited = true;
}
