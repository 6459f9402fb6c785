#pragma once
// Scene and prefab files (JSON) and the build list that numbers the scenes.
//
// content/build.json:
//   {"scenes": [{"name": "Startup", "file": "scenes/startup.json"},
//               {"name": "Race1", "file": "scenes/race1.json", "track": 1, "mode": "Circuito"}]}
// Entries keep any extra keys; `racer --list-scenes` prints them.
//
// A scene file:
//   {"objects": [ OBJECT, ... ]}
// OBJECT:
//   {"name": "Player", "tag": "Vehiculo", "layer": 8, "active": true,
//    "position": [x, y, z], "rotation": [ex, ey, ez] (Euler degrees), "scale": [sx, sy, sz],
//    "components": [{"type": "carroprincipal", "enabled": true, "fields": {"MaxSpeed": 300}}],
//    "children": [ OBJECT, ... ]}
// or a prefab instance: {"prefab": "cars/red", "name": ..., transform keys, "components": [...]}
// where each listed component whose type the prefab's root already has sets fields on it, and
// other entries add components. Prefab files (content/prefabs/NAME.json) hold one OBJECT.
// Field values: numbers, true/false, texts, [x, y, z] vectors, colours "#RRGGBB", object
// references as paths ("/_WayPoints", or "Body/Wheel" relative to the file's roots), asset
// references by name.
// Limits: objects nest at most MaxObjectDepth deep (prefabs included), a scene expands to at
// most MaxSceneObjects objects, and a field value nests at most MaxJsonDepth lists and objects
// deep. Expanding costs time and memory in proportion to the expanded tree.

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Assets.hpp"

class Engine;
class SceneObject;
struct Scene;
class LoadContext;

// Deepest object tree of a scene or prefab, counting from a root object as 1.
constexpr int MaxObjectDepth = 256;
// Most objects one scene or prefab expands to, prefabs included.
constexpr size_t MaxSceneObjects = 50000;

// One entry of the build list.
struct BuildEntry {
  int index = 0;        // Build index.
  std::string name;     // Scene name.
  std::string file;     // Scene file, relative to the content root.
  nlohmann::json info;  // The entry as written (extra keys such as "track", "mode").
};

// A parsed scene or prefab, ready to be turned into objects on the main thread.
struct SceneBlueprint {
  std::string name;
  std::string file;
  nlohmann::json objects;  // Object entries with prefabs already expanded.
};

// A scene being read on a worker thread.
struct SceneLoadOperation {
  std::string sceneName;
  bool additive = false;
  std::future<SceneBlueprint> pending;  // The worker's result.
  std::atomic<bool> done{false};        // The scene has swapped in (or failed).
  std::string error;                    // Set when the load failed.
  // True once the scene is loaded and running (or the load has failed).
  bool isDone() const { return done.load(); }
};

// How eagerly asynchronous loads use the machine while a race runs.
enum class LoadPriority { Low, Normal, High };

class SceneLoader {
 public:
  explicit SceneLoader(Engine& engine);

  // Reads the build list (default: content/build.json); throws ContentError.
  void loadBuildList(const std::filesystem::path& file);
  // Uses `entries` as the build list (tests).
  void setBuildList(std::vector<BuildEntry> entries) { build_ = std::move(entries); }
  const std::vector<BuildEntry>& buildList() const { return build_; }
  // The first entry of the build list whose scene file does not exist, as
  // "scenes[I]: field "file": scene "NAME" has no file FILE"; empty when every file is there.
  std::string missingSceneFile() const;
  // Build entry by scene name or index; throws ContentError naming the unknown scene.
  const BuildEntry& entry(const std::string& name) const;
  const BuildEntry& entry(int index) const;

  // Parses a scene file and expands its prefabs; throws ContentError. Safe on any thread.
  SceneBlueprint parse(const std::string& sceneName, const std::filesystem::path& file) const;
  // Parses scene text (tests); `file` names it in messages.
  SceneBlueprint parseText(const std::string& sceneName, const std::string& text,
                           const std::string& file) const;
  // Builds the objects of a blueprint into a new scene, fields set; their creation steps run
  // when the scene is handed to Engine::addScene. Throws ContentError (naming file, object path
  // and field) and leaves nothing behind on failure.
  std::unique_ptr<Scene> instantiate(const SceneBlueprint& blueprint, int buildIndex);
  // Makes one object tree from a prefab file under `parent` (or at the active scene's root).
  SceneObject& instantiatePrefab(const std::string& prefab, SceneObject* parent = nullptr);

  // The message of the last load that failed (empty if none has).
  std::string lastError;

  // Priority of asynchronous loads: Low lets the worker run at background priority.
  LoadPriority priority = LoadPriority::Normal;
  // True: an asynchronous load still reads on its worker but always swaps in at the end of the
  // frame that asked for it, so runs that must repeat frame by frame (headless) do not depend
  // on how fast the worker got the processor.
  bool loadsSwapInNextFrame = false;

  // Requests handled by the engine at the end of the frame.
  struct Request {
    std::string name;
    int index = -1;
    bool additive = false;
    std::shared_ptr<SceneLoadOperation> async;
  };
  // Queues a request; throws ContentError for an unknown scene.
  void request(Request r);
  // True while a request waits or a worker still reads.
  bool busy() const { return !requests_.empty(); }
  // Carries out every request that is ready, in order; with `wait`, waits for the worker
  // instead of leaving an unfinished asynchronous load for a later frame.
  void process(bool wait = false);

 private:
  SceneObject& buildObject(const nlohmann::json& o, SceneObject* parent, Scene& scene,
                           LoadContext& ctx, const std::string& parentPath);
  void wake(SceneObject& o);
  struct Expansion;
  nlohmann::json expandObject(const nlohmann::json& object, const std::string& file,
                              const std::string& path, int prefabDepth, int level,
                              Expansion& expansion) const;
  Engine& engine_;
  std::vector<BuildEntry> build_;
  std::vector<Request> requests_;
};
