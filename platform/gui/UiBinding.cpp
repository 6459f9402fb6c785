/*
 * Runs and stores one action of a button that content gives by name. read checks the class and the
 * operation against the type registry while loading, but the target only for its form; invoke
 * looks up object, script and operation afresh on each call and reports the first step that fails.
 */
#include "platform/gui/UiBinding.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/log.hpp"

bool UiBinding::invoke(Engine& engine, const std::string& owner) const {
  auto fail = [&](const std::string& what) {
    logError(owner, type + "." + operation + ": " + what);
    return false;
  };
  SceneObject* object = engine.findByPath(target);
  if (!object) return fail("no object at \"" + target + "\"");
  Component* script = nullptr;
  // Takes the first component whose registered name equals type exactly; components without type
  // information are passed over.
  for (auto& c : object->components())
    if (c->typeInfo() && c->typeInfo()->name == type) {
      script = c.get();
      break;
    }
  if (!script) return fail("\"" + target + "\" has no " + type);
  const OperationInfo* op = script->typeInfo()->operation(operation);
  if (!op) return fail(type + " has no operation " + operation);
  try {
    op->invoke(*script, argument);
  } catch (const ContentError& e) {
    return fail(std::string("bad argument: ") + e.what());
  }
  return true;
}

void FieldCodec<UiBinding>::read(UiBinding& v, const nlohmann::json& j, LoadContext& c) {
  if (!j.is_object())
    c.fail(std::string("expected {target, type, operation, argument}, got ") + j.type_name());
  // Starting from an empty binding drops the values of an earlier read, so a key left out stays
  // empty for the checks below.
  v = UiBinding{};
  for (auto& [key, value] : j.items()) {
    if (key == "argument") {
      // Any JSON is accepted here; whether it fits shows when invoke passes it to the operation.
      v.argument = value;
      continue;
    }
    std::string* slot = key == "target"      ? &v.target
                        : key == "type"      ? &v.type
                        : key == "operation" ? &v.operation
                                             : nullptr;
    if (!slot) c.fail("unknown key \"" + key + "\" (target, type, operation, argument)");
    if (!value.is_string()) c.fail("\"" + key + "\" must be a text");
    *slot = value.get<std::string>();
  }
  if (v.target.empty() || v.target.front() != '/')
    c.fail("\"target\" must be an absolute object path such as \"/Canvas/Menu\"");
  const TypeInfo* info = TypeRegistry::instance().find(v.type);
  if (!info) c.fail("unknown script class \"" + v.type + "\"");
  if (!info->operation(v.operation))
    c.fail(v.type + " has no public operation \"" + v.operation + "\"");
}

nlohmann::json FieldCodec<UiBinding>::write(const UiBinding& v) {
  nlohmann::json j{{"target", v.target}, {"type", v.type}, {"operation", v.operation}};
  // read leaves a missing argument null, so leaving a null one out loses nothing.
  if (!v.argument.is_null()) j["argument"] = v.argument;
  return j;
}
