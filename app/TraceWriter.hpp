#pragma once
// The per-frame trace of a run: one JSON line per frame with the fields asked for.

#include <ostream>
#include <string>
#include <vector>

class Engine;

// Writes one JSON object per frame with the named class-wide ("Class.field") and per-object
// fields; unknown names are rejected when it is made.
class TraceWriter {
 public:
  // Throws std::invalid_argument naming an unknown class or field.
  TraceWriter(std::ostream& out, std::vector<std::string> fields);
  // Appends the line of the frame that just ran.
  void writeFrame(Engine& engine);

 private:
  std::ostream& out_;
  std::vector<std::string> fields_;
};
