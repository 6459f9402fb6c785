/*
 * Turns scene and prefab JSON into live object trees in two stages. Parsing works on JSON alone:
 * it expands prefabs into plain object entries and checks keys, component types and field names,
 * so a worker thread can run it. Instantiation then builds objects and components from that
 * blueprint on the main thread, with creation steps held back until the tree is in its final
 * place. Requests look scenes up in the build list, wait in a queue and are carried out in order
 * by process, which turns a ContentError into a log line and an error text instead of letting it
 * reach the caller.
 */
#include "platform/core/SceneLoader.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <new>
#include <set>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/json_file.hpp"
#include "platform/core/log.hpp"

using nlohmann::json;

namespace {

#ifdef __EMSCRIPTEN__
// The browser page has no threads: an asynchronous load reads its scene file on the main
// thread when the load is processed.
constexpr std::launch ReadPolicy = std::launch::deferred;
#else
// The read starts as soon as the load is requested, and wait_for reports a timeout while it runs.
// A deferred future reports a different status, so process goes straight on to get(), which does
// the reading there.
constexpr std::launch ReadPolicy = std::launch::async;
#endif

// An object entry with a key outside this set is refused, so a misspelled key stops the load
// instead of being ignored. A new key has to be listed here as well as read in buildObject.
const std::set<std::string> ObjectKeys = {"name",     "tag",   "layer",      "active",   "position",
                                          "rotation", "scale", "components", "children", "prefab"};
// The "file" key is left out on purpose: expandObject writes it into its own copies of the
// components and skips it when it checks them against this set.
const std::set<std::string> ComponentKeys = {"type", "enabled", "fields"};

// Builds "FILE: PATH: WHAT" and drops the path part when the path is empty. As it never returns,
// the code after a failed check can rely on the checked condition.
[[noreturn]] void fail(const std::string& file, const std::string& path, const std::string& what) {
  throw ContentError(file + ": " + (path.empty() ? "" : path + ": ") + what);
}

}  // namespace

SceneLoader::SceneLoader(Engine& engine) : engine_(engine) {}

// The entries gather in a local list that replaces the build list only after the last one has
// passed, so a faulty file leaves the previous list in place. An entry's build index is its
// position in the array, so reordering the file renumbers the scenes.
void SceneLoader::loadBuildList(const std::filesystem::path& file) {
  std::string shown = file.string();
  json j = readJsonFile(file, shown);
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    throw ContentError(shown + ": expected {\"scenes\": [...]}");
  std::vector<BuildEntry> entries;
  for (size_t i = 0; i < j["scenes"].size(); ++i) {
    const json& e = j["scenes"][i];
    std::string where = shown + ": scenes[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string())
      throw ContentError(where + ": field \"name\": expected a text");
    if (!e.contains("file") || !e["file"].is_string())
      throw ContentError(where + ": field \"file\": expected a text");
    entries.push_back(BuildEntry{static_cast<int>(i), e["name"].get<std::string>(),
                                 e["file"].get<std::string>(), e});
  }
  build_ = std::move(entries);
}

std::string SceneLoader::missingSceneFile() const {
  for (const BuildEntry& e : build_) {
    const std::filesystem::path file = e.file;
    std::error_code ec;
    // With an error code passed in, exists does not throw; a path that cannot be examined counts
    // as missing.
    if (!std::filesystem::exists(file.is_absolute() ? file : Assets::contentRoot() / file, ec))
      return "scenes[" + std::to_string(e.index) + "]: field \"file\": scene \"" + e.name +
             "\" has no file " + e.file;
  }
  return {};
}

// The first match wins, so a later scene with the same name can be reached only by its index. The
// reference points into the build list and is valid until that list is replaced.
const BuildEntry& SceneLoader::entry(const std::string& name) const {
  for (auto& e : build_)
    if (e.name == name) return e;
  throw ContentError("unknown scene \"" + name + "\" (not in the build list)");
}

const BuildEntry& SceneLoader::entry(int index) const {
  if (index < 0 || index >= static_cast<int>(build_.size()))
    throw ContentError("unknown scene build index " + std::to_string(index) +
                       " (the build list has " + std::to_string(build_.size()) + ")");
  return build_[index];
}

namespace {

// JSON nesting of a scene or prefab file: two levels per object ("children": [...]) and a
// field value at the deepest one.
constexpr int SceneJsonDepth = 2 * MaxObjectDepth + MaxJsonDepth + 8;

// Lists and objects nested in `value`, 0 for a number or text.
int nestingOf(const json& value) {
  // A list counts as one level even when it is empty: 5 gives 0, [] gives 1 and [[1, 2], 3] gives
  // 2.
  int deepest = 0;
  if (value.is_structured())
    for (const json& v : value) deepest = std::max(deepest, nestingOf(v));
  return value.is_structured() ? deepest + 1 : 0;
}

}  // namespace

// What one parse shares across its objects: the prefab files read so far and the objects made.
struct SceneLoader::Expansion {
  // Keyed by prefab file, so a prefab used many times in a scene is read once. The container must
  // keep its elements in place on insertion, as std::map does: expandObject holds a reference to
  // one prefab while nested prefabs are being added.
  std::map<std::string, json> prefabs;
  size_t objects = 0;
};

SceneBlueprint SceneLoader::parse(const std::string& sceneName,
                                  const std::filesystem::path& file) const {
  std::filesystem::path full = file.is_absolute() ? file : Assets::contentRoot() / file;
  try {
    return parseText(sceneName, readTextFile(full, file.string()), file.string());
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes a ContentError, the one type process catches. In an
    // asynchronous load it travels through the future and comes out of get().
    throw ContentError(file.string() + ": out of memory while loading the scene");
  }
}

SceneBlueprint SceneLoader::parseText(const std::string& sceneName, const std::string& text,
                                      const std::string& file) const {
  json j = parseJsonText(text, file, SceneJsonDepth);
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
    throw ContentError(file + ": expected {\"objects\": [...]}");
  SceneBlueprint bp;
  bp.name = sceneName;
  bp.file = file;
  bp.objects = json::array();
  // Shared by all root objects, so the object limit applies to the whole scene and not to each
  // tree.
  Expansion expansion;
  for (const json& o : j["objects"])
    bp.objects.push_back(expandObject(o, file, "", 0, 1, expansion));
  return bp;
}

// Returns the entry as a plain object: name filled in, prefab replaced by its contents, children
// expanded and every component tagged with the file it came from. buildObject relies on "name",
// "components" and "children" being present in the result. The level counts real tree depth, while
// prefabDepth counts only prefabs inside prefabs.
json SceneLoader::expandObject(const json& object, const std::string& file,
                               const std::string& parentPath, int prefabDepth, int level,
                               Expansion& expansion) const {
  if (!object.is_object()) fail(file, parentPath, "an object entry must be a JSON object");
  if (object.contains("name") && !object["name"].is_string())
    fail(file, parentPath + "/?", "field \"name\": expected a text");
  // The fallback is the prefab's name, then "SceneObject". For a prefab instance this name serves
  // the messages; the object itself takes the name of the prefab's root unless the instance gives
  // one.
  std::string name = object.value("name", object.contains("prefab") && object["prefab"].is_string()
                                              ? object["prefab"].get<std::string>()
                                              : std::string("SceneObject"));
  std::string path = parentPath + "/" + name;
  for (auto& [key, value] : object.items())
    if (!ObjectKeys.count(key)) fail(file, path, "unknown key \"" + key + "\"");
  if (level > MaxObjectDepth)
    fail(file, path,
         "objects nest deeper than " + std::to_string(MaxObjectDepth) +
             " levels; flatten the tree (\"children\" inside \"children\")");
  // Counted before the children are expanded, so a scene that grows too large stops at the first
  // object over the limit and not after the whole tree has been built in memory.
  if (++expansion.objects > MaxSceneObjects)
    fail(file, path,
         "the scene expands to more than " + std::to_string(MaxSceneObjects) +
             " objects (prefabs included)");
  auto children = [&](json& into) {
    if (!object.contains("children")) return;
    if (!object["children"].is_array()) fail(file, path, "field \"children\": expected a list");
    for (const json& ch : object["children"])
      into.push_back(expandObject(ch, file, path, prefabDepth, level + 1, expansion));
  };

  json out = json::object();
  if (object.contains("prefab")) {
    if (!object["prefab"].is_string()) fail(file, path, "field \"prefab\": expected a prefab name");
    // A prefab whose root names the prefab itself never gets deeper in level, because root and
    // instance share one, so this check is what ends the recursion. The depth starts at 0, so 17
    // nested prefabs pass and the 18th fails.
    if (prefabDepth > 16) fail(file, path, "prefabs nest too deeply (a prefab includes itself?)");
    std::string prefabFile = "prefabs/" + object["prefab"].get<std::string>() + ".json";
    auto cached = expansion.prefabs.find(prefabFile);
    if (cached == expansion.prefabs.end())
      cached = expansion.prefabs
                   .emplace(prefabFile, readJsonFile(Assets::contentRoot() / prefabFile, prefabFile,
                                                     SceneJsonDepth))
                   .first;
    // The prefab's own entries are checked against the prefab's file.
    out = expandObject(cached->second, prefabFile, "", prefabDepth + 1, level, expansion);
    // The prefab's root and this instance are one object.
    --expansion.objects;
    // The instance's own entries override the prefab's root.
    for (const char* key : {"name", "tag", "layer", "active", "position", "rotation", "scale"})
      if (object.contains(key)) out[key] = object[key];
    if (!object.contains("name")) out["name"] = out.value("name", name);
    if (object.contains("components")) {
      if (!object["components"].is_array())
        fail(file, path, "field \"components\": expected a list");
      for (const json& c : object["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          fail(file, path, "a component needs a \"type\" text");
        // Overrides go field by field into the first component of the same type. If the prefab
        // sets A to 1 and B to 2 and the instance sets only B to 5, the result is A 1 and B 5.
        // Components the instance has already added take part in the search too, so a second entry
        // of the same type merges into the first.
        bool merged = false;
        for (json& existing : out["components"])
          if (existing["type"] == c["type"]) {
            if (c.contains("enabled")) existing["enabled"] = c["enabled"];
            if (c.contains("fields"))
              for (auto& [k, v] : c["fields"].items()) existing["fields"][k] = v;
            // Messages about this component now name the instance's file, since that is where it
            // was last changed.
            existing["file"] = file;
            merged = true;
            break;
          }
        if (!merged) {
          json copy = c;
          copy["file"] = file;
          out["components"].push_back(copy);
        }
      }
    }
    // The instance's own children come after those of the prefab, and their messages use the
    // instance's file and path.
    children(out["children"]);
  } else {
    // Everything but the children, which are expanded once each below: copying the subtree at
    // every level would cost time and memory by the square of the depth.
    for (auto& [key, value] : object.items())
      if (key != "children" && key != "components") out[key] = value;
    out["name"] = name;
    json comps = json::array();
    if (object.contains("components")) {
      if (!object["components"].is_array())
        fail(file, path, "field \"components\": expected a list");
      for (const json& c : object["components"]) {
        if (!c.is_object()) fail(file, path, "field \"components\": each entry must be an object");
        json copy = c;
        copy["file"] = file;
        comps.push_back(std::move(copy));
      }
    }
    out["components"] = std::move(comps);
    out["children"] = json::array();
    children(out["children"]);
  }

  // Types and field names are known without the engine, so they are checked here, off the
  // main thread; values are checked when the objects are made.
  for (const json& c : out["components"]) {
    // The tag decides which file a message names, so an error inside a prefab's component points
    // to the file that holds it.
    std::string cfile = c.value("file", file);
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      fail(cfile, path, "a component needs a \"type\" text");
    for (auto& [key, value] : c.items())
      if (key != "file" && !ComponentKeys.count(key))
        fail(cfile, path,
             "component " + c["type"].get<std::string>() + ": unknown key \"" + key + "\"");
    std::string type = c["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::instance().find(type);
    if (!info) fail(cfile, path, "unknown script type \"" + type + "\"");
    if (c.contains("enabled") && !c["enabled"].is_boolean())
      fail(cfile, path, type + ": field \"enabled\": expected true or false");
    if (c.contains("fields")) {
      if (!c["fields"].is_object()) fail(cfile, path, type + ": \"fields\" must be an object");
      for (auto& [k, v] : c["fields"].items()) {
        // Refusing unknown names here lets buildObject use the results of find and field without
        // testing them for null.
        if (!info->field(k)) fail(cfile, path, type + ": unknown field \"" + k + "\"");
        if (nestingOf(v) > MaxJsonDepth)
          fail(cfile, path,
               "field \"" + type + "." + k + "\": the value nests deeper than " +
                   std::to_string(MaxJsonDepth) + " levels of lists and objects");
      }
    }
  }
  return out;
}

// Builds one entry and then its subtree, parent before children. The entry must come from
// expandObject, as its structure is not checked again here. The context carries the current file,
// object path and field, so a value that cannot be read is reported with its exact place.
SceneObject& SceneLoader::buildObject(const json& o, SceneObject* parent, Scene& scene,
                                      LoadContext& ctx, const std::string& parentPath) {
  std::string name = o["name"].get<std::string>();
  std::string path = parentPath + "/" + name;
  ctx.objectPath = path;
  ctx.field.clear();
  auto obj = std::make_unique<SceneObject>(engine_, name);
  // Stays valid after the pointer is moved into the tree, because only ownership moves and not the
  // object.
  SceneObject& ref = *obj;
  auto field = [&](const char* key) -> const json* {
    if (!o.contains(key)) return nullptr;
    // Set before the value is read, so a failing read names this key.
    ctx.field = key;
    return &o[key];
  };
  if (const json* v = field("tag")) FieldCodec<std::string>::read(ref.tag, *v, ctx);
  if (const json* v = field("layer")) {
    FieldCodec<int>::read(ref.layer, *v, ctx);
    if (ref.layer < 0 || ref.layer > 31) ctx.fail("a layer lies between 0 and 31");
  }
  if (const json* v = field("active")) FieldCodec<bool>::read(ref.active_, *v, ctx);
  math::Vec3 p, r, s = math::Vec3::one();
  if (const json* v = field("position")) FieldCodec<math::Vec3>::read(p, *v, ctx);
  if (const json* v = field("rotation")) FieldCodec<math::Vec3>::read(r, *v, ctx);
  if (const json* v = field("scale")) FieldCodec<math::Vec3>::read(s, *v, ctx);
  ref.localPosition_ = p;
  ref.localRotation_ = math::Quat::euler(r);
  ref.localScale_ = s;

  // Linked into the tree before its components arrive, so they can see their parent.
  ref.scene_ = &scene;
  ref.parent_ = parent;
  (parent ? parent->children_ : scene.roots).push_back(std::move(obj));
  if (parent) parent->markChildrenChanged();

  // The context's file changes with each component and is put back afterwards, so the children
  // start with the scene's file again.
  std::string sceneFile = ctx.file;
  for (const json& c : o["components"]) {
    std::string type = c["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::instance().find(type);
    Component& comp = ref.addComponent(info->create());
    // Set before the component's creation step, which is still held back at this point.
    if (c.contains("enabled")) comp.enabled_ = c["enabled"].get<bool>();
    // Values that came from a prefab are reported against the prefab's file.
    ctx.file = c.value("file", sceneFile);
    ctx.object = &ref;
    if (c.contains("fields"))
      for (auto& [k, v] : c["fields"].items()) {
        ctx.objectPath = path;
        ctx.field = type + "." + k;
        info->field(k)->read(comp, v, ctx);
      }
    ctx.file = sceneFile;
  }
  for (const json& ch : o["children"]) buildObject(ch, &ref, scene, ctx, path);
  return ref;
}

// A parent's components run their creation steps before those of its children.
void SceneLoader::wake(SceneObject& o) {
  // Index loops: a creation step may add components or children.
  for (size_t k = 0; k < o.components().size(); ++k)
    engine_.runCreationStepIfReady(*o.components()[k]);
  for (size_t c = 0; c < o.childCount(); ++c) wake(*o.child(c));
}

std::unique_ptr<Scene> SceneLoader::instantiate(const SceneBlueprint& bp, int buildIndex) {
  auto scene = std::make_unique<Scene>();
  scene->name = bp.name;
  scene->buildIndex = buildIndex;
  LoadContext ctx(engine_, bp.file);
  // Creation steps must not run on a half-built tree, where later fields, siblings and references
  // are not yet set. Both the failure path and the normal path have to clear this flag.
  engine_.holdCreation_ = true;
  try {
    for (const json& o : bp.objects) ctx.roots.push_back(&buildObject(o, nullptr, *scene, ctx, ""));
    // Deferred work waits until the last root is built and ctx.roots is complete, so a reference
    // can name an object that comes later in the file.
    ctx.runDeferred();
  } catch (...) {
    engine_.holdCreation_ = false;
    // The objects leave the engine's registry before the unwinding destroys the scene that owns
    // them; otherwise the registry would keep entries for dead objects.
    for (auto& r : scene->roots) engine_.detachFromRegistry(*r);
    try {
      // Throws the current exception again just to sort it by type: running out of memory becomes
      // a ContentError, and everything else passes through unchanged.
      throw;
    } catch (const std::bad_alloc&) {
      throw ContentError(ctx.file + ": out of memory while loading the scene");
    }
  }
  engine_.holdCreation_ = false;
  return scene;
}

SceneObject& SceneLoader::instantiatePrefab(const std::string& prefab, SceneObject* parent) {
  // Wraps the prefab in a scene text with a single object, so it goes through the same expansion,
  // checks and limits as a scene file. The blueprint therefore has exactly one root, which is what
  // makes front() below valid.
  SceneBlueprint bp =
      parseText(prefab, json{{"objects", json::array({json{{"prefab", prefab}}})}}.dump(),
                "prefabs/" + prefab + ".json");
  std::unique_ptr<Scene> temp = instantiate(bp, -1);
  std::unique_ptr<SceneObject> root = std::move(temp->roots.front());
  SceneObject& ref = *root;
  Scene* target = parent ? parent->scene() : engine_.activeScene();
  // With neither a parent's scene nor an active one, a new empty scene is added to hold the
  // object.
  if (!target) target = &engine_.addScene(std::make_unique<Scene>());
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(std::move(root));
    parent->markChildrenChanged();
  } else {
    target->roots.push_back(std::move(root));
  }
  // Until here the objects point to the temporary scene, which is destroyed when this function
  // returns. They must be moved to the target before wake, since creation steps may ask for their
  // scene.
  ref.setSceneRecursive(target);
  wake(ref);
  return ref;
}

void SceneLoader::request(Request r) {
  // An index of 0 or more takes precedence over the name. An unknown scene throws here, before
  // anything is queued.
  const BuildEntry& e = r.index >= 0 ? entry(r.index) : entry(r.name);
  r.name = e.name;
  r.index = e.index;
  if (r.async) {
    // The worker gets its own copies, because the entry lives in the build list, which could be
    // replaced while the read runs, and the priority may change meanwhile. It also uses this
    // loader, which must outlive the read.
    std::string name = e.name, file = e.file;
    LoadPriority prio = priority;
    r.async->pending = std::async(ReadPolicy, [this, name, file, prio] {
      // Background priority: the race keeps the processor while the next scene is read.
      if (prio == LoadPriority::Low) setpriority(PRIO_PROCESS, 0, 10);
      return parse(name, file);
    });
  }
  requests_.push_back(std::move(r));
}

void SceneLoader::process(bool wait) {
  while (!requests_.empty()) {
    Request& r = requests_.front();
    SceneBlueprint bp;
    try {
      if (r.async) {
        // Only an ordinary call leaves an unfinished read for a later frame. With `wait` or
        // loadsSwapInNextFrame set, get() below blocks until the worker has finished.
        if (!wait && !loadsSwapInNextFrame &&
            r.async->pending.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
          return;  // still reading; keep later requests behind it
        // Rethrows whatever the worker threw, so a ContentError from the background read ends in
        // the same handler as one from a direct read.
        bp = r.async->pending.get();
      } else {
        bp = parse(r.name, entry(r.index).file);
      }
      // Unloading comes after the parse, so a missing or malformed file leaves the running scenes
      // untouched, and before instantiate, so old and new objects are not in memory together.
      if (!r.additive) engine_.unloadAllScenes();
      std::unique_ptr<Scene> scene = instantiate(bp, r.index);
      engine_.addScene(std::move(scene));
    } catch (const ContentError& e) {
      logError("scene \"" + r.name + "\"", std::string("not loaded: ") + e.what());
      if (r.async) r.async->error = e.what();
      lastError = e.what();
    }
    // Set on success and failure alike, and only after the error text is written, so code that
    // sees isDone() return true can read the final result.
    if (r.async) r.async->done = true;
    requests_.erase(requests_.begin());
  }
}
