#pragma once
// A small script for runner tests: drives its object forward, steers with the "Horizontal"
// axis and exposes what it did to traces.

#include "platform/core/Component.hpp"

class TraceProbe : public Script {
 public:
  float speed = 10;     // World units per second along the heading.
  float turnRate = 90;  // Degrees per second at full steering.
  float heading = 0;    // Current heading in degrees.
  int updates = 0;      // Per-frame steps run by this instance.

  static inline int startedCount = 0;  // Instances that have started.
  static inline bool waited = false;   // A one-second deferred wait has finished.

  void startUpStep() override;
  void frameStep() override;

 private:
  Routine waitOneSecond();
};
