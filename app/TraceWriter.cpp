/*
 * Writes chosen registered fields as one JSON line per frame. The constructor checks every name
 * against the type registry, and writeFrame relies on that: it repeats the lookups without testing
 * for null.
 */
#include "app/TraceWriter.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

using nlohmann::json;

TraceWriter::TraceWriter(std::ostream& out, std::vector<std::string> fields)
    : out_(out), fields_(std::move(fields)) {
  for (const std::string& f : fields_) {
    // The first dot splits the name: "TraceProbe.speed" gives the class "TraceProbe" and the field
    // "speed".
    size_t dot = f.find('.');
    if (dot == std::string::npos)
      throw std::invalid_argument("trace field \"" + f + "\" is not Class.field");
    const TypeInfo* info = TypeRegistry::instance().find(f.substr(0, dot));
    if (!info) throw std::invalid_argument("trace field \"" + f + "\": unknown class");
    std::string name = f.substr(dot + 1);
    if (!info->staticField(name) && !info->field(name))
      throw std::invalid_argument("trace field \"" + f + "\": the class has no such field");
  }
}

void TraceWriter::writeFrame(Engine& engine) {
  json line = json::object();
  line["frame"] = engine.time.frameCount;
  line["time"] = engine.time.time;
  for (const std::string& f : fields_) {
    size_t dot = f.find('.');
    const TypeInfo* info = TypeRegistry::instance().find(f.substr(0, dot));
    std::string name = f.substr(dot + 1);
    // A class-wide field takes precedence over a per-object one of the same name and is written
    // once, under the name as it was asked for.
    if (const StaticFieldInfo* sf = info->staticField(name)) {
      line[f] = sf->write();
      continue;
    }
    const FieldInfo* field = info->field(name);
    engine.forEachObject([&](SceneObject& o) {
      for (auto& c : o.components())
        if (c->typeInfo() == info) line[o.path() + ":" + f] = field->write(*c);
      return true;
    });
  }
  out_ << line.dump() << '\n';
}
