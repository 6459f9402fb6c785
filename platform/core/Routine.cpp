/*
 * Builds the waits a routine can co_await: deadline, frame number or condition. The clock is read
 * when the function is called, so a wait counts from that frame.
 */
#include "platform/core/Routine.hpp"

#include "platform/core/Engine.hpp"

RoutineAwait waitSeconds(float seconds) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Seconds;
  w.wakeAt = Engine::current().time.time + seconds;
  return RoutineAwait{std::move(w)};
}

RoutineAwait waitFrame() {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Frame;
  w.afterFrame = Engine::current().time.frameCount;
  return RoutineAwait{std::move(w)};
}

RoutineAwait waitUntil(std::function<bool()> condition) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Until;
  w.condition = std::move(condition);
  return RoutineAwait{std::move(w)};
}
