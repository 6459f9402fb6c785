#include "app/TraceProbe.hpp"

#include "platform/Engine.hpp"
#include "platform/TypeRegistry.hpp"

static const bool registered =
    registerType<TraceProbe>("TraceProbe", [](TypeBuilder<TraceProbe>& t) {
      t.field("speed", &TraceProbe::speed).field("turnRate", &TraceProbe::turnRate);
      t.field("heading", &TraceProbe::heading).field("updates", &TraceProbe::updates);
      t.staticField("startedCount", &TraceProbe::startedCount)
          .staticField("waited", &TraceProbe::waited);
      t.resetStatics(&TraceProbe::resetStatics);
    });

void TraceProbe::start() {
  ++startedCount;
  startRoutine(waitOneSecond());
}

void TraceProbe::update() {
  Engine& e = engine();
  ++updates;
  heading += e.input.axis("Horizontal") * turnRate * e.time.deltaTime;
  gameObject().setEulerAngles({0, heading, 0});
  gameObject().setPosition(gameObject().position() +
                           math::headingDirection(heading) * speed * e.time.deltaTime);
}

Routine TraceProbe::waitOneSecond() {
  co_await waitSeconds(1.0f);
  waited = true;
}
