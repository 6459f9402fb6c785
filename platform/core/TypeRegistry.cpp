/*
 * Reads JSON field values into C++ values while content loads, and keeps the table that finds a
 * type's record by name or by C++ type. Readers report bad input through the load context, whose
 * failure throws with the file, object and field being read. Object references take two passes:
 * the reader stores null and queues a lookup, and runDeferred later fills in the pointer, so it
 * has to run once the objects referred to exist. The registry also passes resets and destroyed
 * objects on to class-wide fields.
 */
#include "platform/core/TypeRegistry.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Engine.hpp"

Assets& LoadContext::assets() const {
  return engine_.assets;
}

void LoadContext::fail(const std::string& what) const {
  std::string where = file;
  if (!objectPath.empty()) where += ": " + objectPath;
  if (!field.empty()) where += ": field \"" + field + "\"";
  throw ContentError(where + ": " + what);
}

void LoadContext::runDeferred() {
  // Resolutions may queue more (a list of component references); run until none are left.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    // Moved out first, since a call that queues more can make the list grow and shift its entries
    // while the function is running.
    auto fn = std::move(deferred_[i]);
    fn();
  }
  deferred_.clear();
}

SceneObject* LoadContext::resolveObject(const std::string& path, SceneObject* from) const {
  if (path.empty()) return nullptr;
  if (path[0] != '/' && from)
    if (SceneObject* below = from->findChild(path)) return below;
  // "Body/Wheel" splits into head "Body" and rest "Wheel". Roots may share a name, so a root
  // without the rest does not end the search; the engine is asked last.
  std::string rel = path[0] == '/' ? path.substr(1) : path;
  std::string head = rel.substr(0, rel.find('/'));
  std::string rest = rel.size() > head.size() ? rel.substr(head.size() + 1) : "";
  for (SceneObject* r : roots)
    if (r->name == head) {
      SceneObject* found = rest.empty() ? r : r->findChild(rest);
      if (found) return found;
    }
  return engine_.findByPath("/" + rel);
}

void readNumbers(const nlohmann::json& j, LoadContext& c, float* out, size_t n) {
  if (!j.is_array() || j.size() != n)
    c.fail("expected a list of " + std::to_string(n) + " numbers, got " +
           (j.is_array() ? std::to_string(j.size()) + " entries" : std::string(j.type_name())));
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) c.fail("entry " + std::to_string(i) + " is not a number");
    // Read as a double so that 1e39, beyond a float's largest value of about 3.4e38, is refused
    // before the cast.
    const double d = j[i].get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      c.fail("entry " + std::to_string(i) + " is too large: it is no finite number");
    out[i] = static_cast<float>(d);
  }
}

std::string Range::describe() const {
  auto text = [](double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%g", v);
    return std::string(s);
  };
  const bool low = std::isfinite(min), high = std::isfinite(max);
  if (low && high && !minOpen && !maxOpen) return "from " + text(min) + " to " + text(max);
  std::string out;
  // An infinite end counts as no limit. An open 0 and a closed 10 give "above 0 and at most 10";
  // an open 0 alone gives "above 0".
  if (low) out = (minOpen ? "above " : "at least ") + text(min);
  if (high) out += (low ? " and " : "") + std::string(maxOpen ? "below " : "at most ") + text(max);
  return out.empty() ? "any number" : out;
}

void FieldCodec<math::Color>::read(math::Color& v, const nlohmann::json& j, LoadContext& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    int n = 0;
    // Checked before sscanf, whose %2x would also take spaces and signs. "#FF8000" fills three
    // numbers, 255, 128 and 0, and leaves alpha at 255.
    bool ok = !s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (ok) n = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a);
    if (!ok || n < 3) c.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  if (j.is_array() && j.size() == 3) {
    readNumbers(j, c, &v.r, 3);
    v.a = 1;
    return;
  }
  readNumbers(j, c, &v.r, 4);
}

void FieldCodec<SceneObject*>::read(SceneObject*& v, const nlohmann::json& j, LoadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) c.fail(std::string("expected an object path, got ") + j.type_name());
  std::string path = j.get<std::string>();
  LoadContext* ctx = &c;
  // Copied because the context may have moved on to other fields by the time the lookup runs. The
  // context and the field itself are held by address, so both must stay in place until then.
  std::string file = c.file, objectPath = c.objectPath, field = c.field;
  SceneObject** target = &v;
  v = nullptr;
  SceneObject* from = c.object;
  c.defer([ctx, path, file, objectPath, field, target, from] {
    SceneObject* o = ctx->resolveObject(path, from);
    if (!o) {
      ctx->file = file;
      ctx->objectPath = objectPath;
      ctx->field = field;
      ctx->fail("no object at \"" + path + "\"");
    }
    *target = o;
  });
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}
const StaticFieldInfo* TypeInfo::staticField(const std::string& n) const {
  for (auto& f : staticFields)
    if (f.name == n) return &f;
  return nullptr;
}
const OperationInfo* TypeInfo::operation(const std::string& n) const {
  for (auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

void TypeRegistry::resetAllStatics() const {
  // The reset is called untested, so each entry must have one, while forget may be left empty.
  for (auto& f : classWide_) f.reset();
}

void TypeRegistry::forgetObject(const SceneObject& object) const {
  forget(Destruction{&object, nullptr});
}

void TypeRegistry::forgetComponent(const Component& component) const {
  forget(Destruction{nullptr, &component});
}

void TypeRegistry::forget(const Destruction& d) const {
  for (auto& f : classWide_)
    if (f.forget) f.forget(d);
}

TypeInfo& TypeRegistry::add(const std::string& name, std::type_index type) {
  auto& slot = types_[name];
  // Adding a known name again returns the same record with its fields kept. Records sit behind
  // pointers, so their addresses hold while the table grows.
  if (!slot) slot = std::make_unique<TypeInfo>();
  slot->name = name;
  slot->type = type;
  byType_[type] = slot.get();
  return *slot;
}
