#pragma once
// Every script and component class that content may name registers itself here, in its own
// source file: its type name, its designer-set fields with their defaults (the member
// initialisers), its class-wide fields and the public operations that interface buttons may
// call.
//
//   static const bool registered = registerType<Main>("Main", [](TypeBuilder<Main>& t) {
//     t.field("Laps", &Main::Laps).field("gametype", &Main::gametype);
//     t.staticField("lapsS", &Main::lapsS);
//     t.operation("k_cuu", &Main::k_cuu);
//   });
//
// Class-wide fields are `static inline` members initialised where declared. Registration records
// each one's value at that moment as its default, which resetAllStatics restores; a reference it
// holds into an object is cleared when that object is destroyed (forgetObject). The value
// recorded is the initialiser's. Constant initialisation (numbers, null pointers, empty lists)
// comes before any dynamic one. A dynamically initialised inline member (a long string, a filled
// list) is initialised before an ordinary variable whose only definition follows one of the
// member's ([basic.start.dynamic]), and the class's header, which defines the member, is
// included above `registered` in the class's source file.

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Assets.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/math/math.hpp"

class Engine;

// What a scene or prefab load knows while it reads one field; builds the error lines.
class LoadContext {
 public:
  LoadContext(Engine& engine, std::string fileName) : file(std::move(fileName)), engine_(engine) {}

  Engine& engine() const { return engine_; }
  // The engine's assets, for asset references.
  Assets& assets() const;
  // File, object path and field being read; they name the place in error messages.
  std::string file;
  std::string objectPath;
  std::string field;

  // Throws ContentError "FILE: OBJECT: field FIELD: WHAT".
  [[noreturn]] void fail(const std::string& what) const;
  // Runs `resolve` once every object of the load exists (object and component references).
  void defer(std::function<void()> resolve) { deferred_.push_back(std::move(resolve)); }
  // Runs and clears the deferred resolutions; the loader calls it.
  void runDeferred();
  // Objects made by this load, searched first by resolveObject.
  std::vector<SceneObject*> roots;
  // The object whose component is being read; relative references start from it.
  SceneObject* object = nullptr;
  // Object at `path`: an absolute path ("/A/B") among this load's objects, then the open
  // scenes; a relative one ("Body/Sparks") below `from` first (so prefabs can point inside
  // themselves whatever their instances are called), then from this load's roots. Null if none.
  SceneObject* resolveObject(const std::string& path, SceneObject* from = nullptr) const;

 private:
  Engine& engine_;
  std::vector<std::function<void()>> deferred_;
};

// Names for the values of an enumeration, so content may write "Survival" as well as 1.
template <class E>
struct EnumNames {
  static inline std::vector<std::pair<std::string, int>> names;
};
// Registers the value names of enumeration E.
template <class E>
void registerEnumNames(std::vector<std::pair<std::string, int>> names) {
  EnumNames<E>::names = std::move(names);
}

// Reads and writes one field type as JSON. Specialised for every type content may set.
template <class V, class Enable = void>
struct FieldCodec;

namespace field_codec_detail {
inline const char* kindOf(const nlohmann::json& j) {
  return j.type_name();
}
}  // namespace field_codec_detail

template <>
struct FieldCodec<bool> {
  static void read(bool& v, const nlohmann::json& j, LoadContext& c) {
    if (!j.is_boolean()) c.fail(std::string("expected true or false, got ") + j.type_name());
    v = j.get<bool>();
  }
  static nlohmann::json write(const bool& v) { return v; }
};

// " does not fit: this field holds whole numbers from MIN to MAX".
template <class I>
std::string doesNotFit() {
  return " does not fit: this field holds whole numbers from " +
         std::to_string(std::numeric_limits<I>::min()) + " to " +
         std::to_string(std::numeric_limits<I>::max());
}

// The integer `j` holds, when it fits I; fails naming the value and I's range otherwise (a
// value that does not fit is never wrapped round). An unsigned 32- or 64-bit field also takes
// the negative numbers of its signed twin, as the same bits: masks are written -257 for "all
// but bit 8".
template <class I>
I readInteger(const nlohmann::json& j, LoadContext& c) {
  if (!j.is_number_integer()) c.fail(std::string("expected an integer, got ") + j.type_name());
  if (j.is_number_unsigned()) {
    if (!std::in_range<I>(j.get<uint64_t>())) c.fail(j.dump() + doesNotFit<I>());
    return static_cast<I>(j.get<uint64_t>());
  }
  const int64_t n = j.get<int64_t>();
  if constexpr (std::is_unsigned_v<I> && sizeof(I) >= 4) {
    if (!std::in_range<std::make_signed_t<I>>(n)) c.fail(j.dump() + doesNotFit<I>());
    return static_cast<I>(static_cast<std::make_signed_t<I>>(n));
  } else {
    if (!std::in_range<I>(n)) c.fail(j.dump() + doesNotFit<I>());
    return static_cast<I>(n);
  }
}

// The number `j` holds as an F; fails unless it is a number that stays finite as an F (1e39
// would become an infinite float).
template <class F>
F readFinite(const nlohmann::json& j, LoadContext& c) {
  if (!j.is_number()) c.fail(std::string("expected a number, got ") + j.type_name());
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max()))
    c.fail((std::isfinite(d) ? j.dump() : std::string("the number")) +
           " is too large: this field holds finite numbers up to " +
           nlohmann::json(std::numeric_limits<F>::max()).dump());
  return static_cast<F>(d);
}

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static void read(I& v, const nlohmann::json& j, LoadContext& c) { v = readInteger<I>(j, c); }
  static nlohmann::json write(const I& v) { return v; }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static void read(F& v, const nlohmann::json& j, LoadContext& c) { v = readFinite<F>(j, c); }
  static nlohmann::json write(const F& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static void read(std::string& v, const nlohmann::json& j, LoadContext& c) {
    if (!j.is_string()) c.fail(std::string("expected a text, got ") + j.type_name());
    v = j.get<std::string>();
  }
  static nlohmann::json write(const std::string& v) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void read(E& v, const nlohmann::json& j, LoadContext& c) {
    if (j.is_number_integer()) {
      const int n = readInteger<int>(j, c);
      // With names, only a named value; without, any value of the underlying type.
      bool known = EnumNames<E>::names.empty();
      for (auto& [name, value] : EnumNames<E>::names) known = known || value == n;
      if (!known) c.fail(std::to_string(n) + " is not one of the values " + namesOf());
      v = static_cast<E>(n);
      return;
    }
    if (j.is_string()) {
      for (auto& [name, value] : EnumNames<E>::names)
        if (name == j.get<std::string>()) {
          v = static_cast<E>(value);
          return;
        }
      c.fail("unknown value \"" + j.get<std::string>() + "\"");
    }
    c.fail(std::string("expected a name or an integer, got ") + j.type_name());
  }
  // "Circuito (0), Survival (1)".
  static std::string namesOf() {
    std::string out;
    for (auto& [name, value] : EnumNames<E>::names)
      out += (out.empty() ? "" : ", ") + name + " (" + std::to_string(value) + ")";
    return out;
  }
  static nlohmann::json write(const E& v) {
    for (auto& [name, value] : EnumNames<E>::names)
      if (value == static_cast<int>(v)) return name;
    return static_cast<int>(v);
  }
};

// Reads a JSON array of exactly n numbers into out; fails otherwise.
void readNumbers(const nlohmann::json& j, LoadContext& c, float* out, size_t n);

template <>
struct FieldCodec<math::Vec2> {
  static void read(math::Vec2& v, const nlohmann::json& j, LoadContext& c) {
    readNumbers(j, c, &v.x, 2);
  }
  static nlohmann::json write(const math::Vec2& v) { return {v.x, v.y}; }
};
template <>
struct FieldCodec<math::Vec3> {
  static void read(math::Vec3& v, const nlohmann::json& j, LoadContext& c) {
    readNumbers(j, c, &v.x, 3);
  }
  static nlohmann::json write(const math::Vec3& v) { return {v.x, v.y, v.z}; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<math::Color> {
  static void read(math::Color& v, const nlohmann::json& j, LoadContext& c);
  static nlohmann::json write(const math::Color& v) { return {v.r, v.g, v.b, v.a}; }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<math::Quat> {
  static void read(math::Quat& v, const nlohmann::json& j, LoadContext& c) {
    math::Vec3 e;
    readNumbers(j, c, &e.x, 3);
    v = math::Quat::euler(e);
  }
  static nlohmann::json write(const math::Quat& v) {
    return FieldCodec<math::Vec3>::write(v.eulerAngles());
  }
};
template <>
struct FieldCodec<math::Rect> {
  static void read(math::Rect& v, const nlohmann::json& j, LoadContext& c) {
    readNumbers(j, c, &v.x, 4);
  }
  static nlohmann::json write(const math::Rect& v) { return {v.x, v.y, v.width, v.height}; }
};

// Lists: a JSON array, each entry read with the element's codec.
template <class V>
struct FieldCodec<std::vector<V>> {
  static void read(std::vector<V>& v, const nlohmann::json& j, LoadContext& c) {
    if (!j.is_array()) c.fail(std::string("expected a list, got ") + j.type_name());
    v.clear();
    v.resize(j.size());
    std::string base = c.field;
    for (size_t i = 0; i < j.size(); ++i) {
      c.field = base + "[" + std::to_string(i) + "]";
      FieldCodec<V>::read(v[i], j[i], c);
    }
    c.field = base;
  }
  static nlohmann::json write(const std::vector<V>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& e : v) out.push_back(FieldCodec<V>::write(e));
    return out;
  }
};

// Object references: the object's path ("/Root/Child"), or null.
template <>
struct FieldCodec<SceneObject*> {
  static void read(SceneObject*& v, const nlohmann::json& j, LoadContext& c);
  static nlohmann::json write(SceneObject* const& v) {
    return v ? nlohmann::json(v->path()) : nullptr;
  }
};

// Component references: the path of the object that carries it, or null.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void read(T*& v, const nlohmann::json& j, LoadContext& c) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) c.fail(std::string("expected an object path, got ") + j.type_name());
    // The object exists only once the whole load is done; look the component up then.
    std::string path = j.get<std::string>();
    LoadContext* ctx = &c;
    std::string file = c.file, objectPath = c.objectPath, field = c.field;
    T** target = &v;
    SceneObject* from = c.object;
    c.defer([ctx, path, file, objectPath, field, target, from] {
      SceneObject* o = ctx->resolveObject(path, from);
      T* found = o ? o->getComponent<T>() : nullptr;
      if (!found) {
        ctx->file = file;
        ctx->objectPath = objectPath;
        ctx->field = field;
        ctx->fail(o ? "object \"" + path + "\" has no component of the expected type"
                    : "no object at \"" + path + "\"");
      }
      *target = found;
    });
  }
  static nlohmann::json write(T* const& v) {
    return v ? nlohmann::json(v->sceneObject().path()) : nullptr;
  }
};

// Asset references: the asset's name, or null for none.
template <class A>
struct FieldCodec<std::shared_ptr<A>> {
  static void read(std::shared_ptr<A>& v, const nlohmann::json& j, LoadContext& c);
  static nlohmann::json write(const std::shared_ptr<A>& v) {
    return v ? nlohmann::json(true) : nullptr;
  }
};

template <class A>
void FieldCodec<std::shared_ptr<A>>::read(std::shared_ptr<A>& v, const nlohmann::json& j,
                                          LoadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) c.fail(std::string("expected an asset name, got ") + j.type_name());
  try {
    v = c.assets().template get<A>(j.get<std::string>());
  } catch (const ContentError& e) {
    c.fail(e.what());
  }
}

// The values a number field accepts: from `min` to `max`, each end included unless marked
// open. Every number of a vector or list field must lie in it.
struct Range {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool minOpen = false;  // `min` itself is refused (time limits above 0).
  bool maxOpen = false;

  // True when `v` lies in the range.
  bool contains(double v) const {
    return (minOpen ? v > min : v >= min) && (maxOpen ? v < max : v <= max);
  }
  // "at least 1", "above 0", "from 0 to 99": what the error line says of the range.
  std::string describe() const;
};

// Field types made of numbers, which may take a range: numbers, vectors, lists of them.
template <class V>
struct NumberField : std::bool_constant<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>> {};
template <>
struct NumberField<math::Vec2> : std::true_type {};
template <>
struct NumberField<math::Vec3> : std::true_type {};
template <class E, class A>
struct NumberField<std::vector<E, A>> : NumberField<E> {};

// Calls `f(number, where)` for every number of a NumberField value: the value itself (where
// ""), each coordinate of a vector ("[1]"), each entry of a list ("[3]", "[3][0]").
template <class V, class Fn>
void forEachNumber(const V& v, Fn&& f) {
  if constexpr (std::is_arithmetic_v<V>) {
    f(static_cast<double>(v), std::string());
  } else if constexpr (std::is_same_v<V, math::Vec2>) {
    f(v.x, std::string("[0]"));
    f(v.y, std::string("[1]"));
  } else if constexpr (std::is_same_v<V, math::Vec3>) {
    f(v.x, std::string("[0]"));
    f(v.y, std::string("[1]"));
    f(v.z, std::string("[2]"));
  } else {
    for (size_t i = 0; i < v.size(); ++i)
      forEachNumber(
          v[i], [&](double n, const std::string& at) { f(n, "[" + std::to_string(i) + "]" + at); });
  }
}

// One designer-set field of a registered class.
struct FieldInfo {
  std::string name;
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
  std::function<nlohmann::json(const Component&)> write;
  // The accepted values, checked by `read`; unset when any value of the type will do.
  std::optional<Range> range;
  // Fails through the context unless every number of the field's value lies in the range;
  // null for fields with no numbers.
  std::function<void(const Component&, const Range&, LoadContext&)> checkRange;
};

// One class-wide field, exposed to traces.
struct StaticFieldInfo {
  std::string name;
  std::function<nlohmann::json()> write;
};

// What one destruction takes away: an object with its components, or one component alone.
struct Destruction {
  const SceneObject* object = nullptr;   // The object that goes, or null.
  const Component* component = nullptr;  // The component that goes alone, or null.

  // True when `p` is the object that goes.
  bool takes(const SceneObject* p) const { return p && p == object; }
  // True when `p` is the component that goes or one of the object's components.
  template <class T>
  bool takes(const T* p) const {
    if (!p) return false;
    if (component) return dynamic_cast<const T*>(component) == p;
    if (object)
      for (auto& c : object->components())
        if (dynamic_cast<const T*>(c.get()) == p) return true;
    return false;
  }
};

// One class-wide field of any class, "Class.field": restores its recorded default, and lets go
// of what a destruction takes away when it holds references (null otherwise).
struct ClassWideInfo {
  std::string name;
  std::function<void()> reset;
  std::function<void(const Destruction&)> forget;
};

namespace class_wide_detail {
template <class V>
constexpr bool isReference =
    std::is_pointer_v<V> &&
    (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<V>>, SceneObject> ||
     std::is_base_of_v<Component, std::remove_pointer_t<V>>);
template <class V>
struct ListOf {
  static constexpr bool references = false;
};
template <class E, class A>
struct ListOf<std::vector<E, A>> {
  static constexpr bool references = isReference<E>;
};

// The record of `*field` under `name`, with its current value as the default. A reference
// (object or component pointer) becomes null and a list of references drops its entries when
// what they point at is destroyed.
template <class V>
ClassWideInfo record(const std::string& name, V* field) {
  ClassWideInfo info{name, [field, initial = *field] { *field = initial; }, {}};
  if constexpr (isReference<V>)
    info.forget = [field](const Destruction& d) {
      if (d.takes(*field)) *field = nullptr;
    };
  else if constexpr (ListOf<V>::references)
    info.forget = [field](const Destruction& d) {
      std::erase_if(*field, [&d](const auto& p) { return d.takes(p); });
    };
  return info;
}
}  // namespace class_wide_detail

// A public operation that an interface button may call, with at most one argument.
struct OperationInfo {
  std::string name;
  std::function<void(Component&, const nlohmann::json& argument)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<StaticFieldInfo> staticFields;
  std::vector<OperationInfo> operations;
  // Its per-frame and after-frame steps only feed what is watched (see onlyWatched).
  bool onlyWatched = false;

  // Field or operation by name; null when the class has none.
  const FieldInfo* field(const std::string& n) const;
  const StaticFieldInfo* staticField(const std::string& n) const;
  const OperationInfo* operation(const std::string& n) const;
};

class TypeRegistry {
 public:
  // The one registry of the program.
  static TypeRegistry& instance();
  // Class by its registered name; null when unknown.
  const TypeInfo* find(const std::string& name) const;
  // Class by its C++ type; null when unregistered.
  const TypeInfo* find(std::type_index type) const;
  // Every registered class, by name.
  const std::map<std::string, std::unique_ptr<TypeInfo>>& all() const { return types_; }
  // Restores every class-wide field to the value it had when registered (tests, new runs).
  void resetAllStatics() const;
  // Records a class-wide field as "Class.field" with its current value as its default; call
  // from a static initialiser after the field's own (see the top of this file). TypeBuilder
  // does it for registered classes; classes content never names (Application) call it directly.
  template <class V>
  void classWide(const std::string& name, V* field) {
    classWide_.push_back(class_wide_detail::record(name, field));
  }
  // Every recorded class-wide field, in registration order.
  const std::vector<ClassWideInfo>& classWideFields() const { return classWide_; }
  // Clears class-wide references to `object` and its components; the engine calls it for each
  // destroyed object after every beforeDestroy of that destruction, before the memory goes.
  void forgetObject(const SceneObject& object) const;
  // Clears class-wide references to `component`, destroyed without its object.
  void forgetComponent(const Component& component) const;
  // Adds a class; used by registerType.
  TypeInfo& add(const std::string& name, std::type_index type);

 private:
  void forget(const Destruction& d) const;

  std::map<std::string, std::unique_ptr<TypeInfo>> types_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::vector<ClassWideInfo> classWide_;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A designer-set field; its default is the member's initialiser.
  template <class V>
  TypeBuilder& field(const std::string& name, V T::*member) {
    FieldInfo f{name,
                [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                  FieldCodec<V>::read(static_cast<T&>(c).*member, j, ctx);
                },
                [member](const Component& c) {
                  return FieldCodec<V>::write(static_cast<const T&>(c).*member);
                },
                std::nullopt,
                {}};
    if constexpr (NumberField<V>::value)
      f.checkRange = [member](const Component& c, const Range& r, LoadContext& ctx) {
        forEachNumber(static_cast<const T&>(c).*member, [&](double n, const std::string& at) {
          if (r.contains(n)) return;
          if (!at.empty()) ctx.field += at;
          char shown[32];
          std::snprintf(shown, sizeof shown, "%g", n);
          ctx.fail(std::string(shown) + " is out of range: the value is " + r.describe());
        });
      };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // Limits the field registered last to `range`; a value outside it fails the load with one
  // line naming the file, object path and field. Only for fields that hold numbers.
  TypeBuilder& within(Range range) {
    FieldInfo& f = info_.fields.back();
    if (!f.checkRange)
      throw std::logic_error(info_.name + "." + f.name + ": only number fields take a range");
    f.range = range;
    f.read = [read = f.read, check = f.checkRange, range](Component& c, const nlohmann::json& j,
                                                          LoadContext& ctx) {
      read(c, j, ctx);
      check(c, range, ctx);
    };
    return *this;
  }
  // The field registered last accepts `min` to `max`, both included.
  TypeBuilder& within(double min, double max) { return within(Range{min, max}); }
  // The class's per-frame and after-frame steps change nothing the game goes on from, only what
  // is watched: how the scene looks (its objects' placement, materials, meshes) or fields that
  // traces and tools read. An engine nobody watches leaves them out.
  TypeBuilder& onlyWatched() {
    info_.onlyWatched = true;
    return *this;
  }
  // The field registered last accepts `min` and above.
  TypeBuilder& atLeast(double min) { return within(Range{min}); }
  // The field registered last accepts values above `min` only.
  TypeBuilder& above(double min) {
    return within(Range{min, std::numeric_limits<double>::infinity(), true});
  }
  // A class-wide field, reset and cleared as classWide does, that traces may name as
  // "Class.field"; its type needs a FieldCodec.
  template <class V>
  TypeBuilder& staticField(const std::string& name, V* ptr) {
    info_.staticFields.push_back(
        StaticFieldInfo{name, [ptr] { return FieldCodec<V>::write(*ptr); }});
    return classWide(name, ptr);
  }
  // A class-wide field that is reset to its value now and cleared of references to destroyed
  // objects, but not traced (for types without a FieldCodec, such as lists of structures).
  template <class V>
  TypeBuilder& classWide(const std::string& name, V* ptr) {
    TypeRegistry::instance().classWide(info_.name + "." + name, ptr);
    return *this;
  }
  // A public operation with no argument.
  TypeBuilder& operation(const std::string& name, void (T::*fn)()) {
    info_.operations.push_back(OperationInfo{
        name, [fn](Component& c, const nlohmann::json&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  // A public operation with one argument, read from the binding's argument value.
  template <class A>
  TypeBuilder& operation(const std::string& name, void (T::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    info_.operations.push_back(
        OperationInfo{name, [fn, name](Component& c, const nlohmann::json& j) {
                        Arg a{};
                        LoadContext ctx(c.engine(), "binding");
                        ctx.field = name;
                        FieldCodec<Arg>::read(a, j, ctx);
                        (static_cast<T&>(c).*fn)(a);
                      }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

// Registers class T under `name`; call from a static initialiser in T's source file.
template <class T>
bool registerType(const std::string& name, std::function<void(TypeBuilder<T>&)> describe = {}) {
  TypeInfo& info = TypeRegistry::instance().add(name, std::type_index(typeid(T)));
  info.create = [] { return std::make_unique<T>(); };
  TypeBuilder<T> builder(info);
  if (describe) describe(builder);
  return true;
}
