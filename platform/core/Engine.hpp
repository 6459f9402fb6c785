#pragma once
// The engine context: loaded scenes and their objects, the frame loop, time, random numbers,
// input, the saved store, assets and scene loading. One engine is current at a time; scripts
// reach it through Component::engine() or Engine::current().
//
// platform/core offers the scene tree (SceneObject, Component and its steps), this engine and
// its frame order, deferred routines (Routine.hpp), time and the random generator (Time.hpp),
// the type registry (TypeRegistry.hpp), scene files and the build list (SceneLoader.hpp),
// assets (Assets.hpp), the log (log.hpp) and the JSON reader (json_file.hpp). It draws nothing,
// simulates no physics, plays no sound and opens no devices: those plug in as EngineModules,
// whose hooks are numbered into the frame below.
//
// One frame (Engine::step), in order:
//   1. the frame clock advances and input is polled;
//   2. modules' beginFrame(): the physics moves every collider to its object, the advertising
//      stand-in delivers the results of its loads;
//   3. startUpStep() for every component that has not started yet (lower startOrder first);
//   4. frameStep() of every active, enabled component;
//   5. deferred routines resume;
//   6. afterFrameStep() of every active, enabled component;
//   7. modules' beforeGuiPass(): the physics reports trigger entries (onTriggerEntered), the
//      retained interface's key focus moves and presses its buttons;
//   8. the GUI pass: guiPass() once per GUI event of the frame (see GuiEvent);
//   9. modules' endFrame(): the renderer draws the frame, the audio system moves the listener;
//  10. end of frame: destruction requests are carried out, every module hearing
//      objectDestroyed() for each object before its components go;
//  11. pending scene loads swap in: the replaced scenes' objects are destroyed as in 10, the new
//      scene's objects get their creationStep(), and modules hear scenesChanged() once the old
//      scenes are gone and again once the new one is in.
// Outside of a frame, destroyNow() destroys as in 10 and flushSceneLoads() loads as in 11.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Assets.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/type_slot.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/DrawList2D.hpp"

class SavedStore;
class SceneLoader;
struct SceneLoadOperation;

// One loaded scene: a name, its build index and its root objects.
struct Scene {
  std::string name;                                 // Scene name from the build list.
  int buildIndex = -1;                              // Position in the build list; -1 if not listed.
  std::vector<std::unique_ptr<SceneObject>> roots;  // Root objects in order.
  bool keepAcrossLoads = false;                     // The holder of objects kept across loads.
};

// What the current GUI pass is for. Layout and Repaint run every frame; MouseDown and MouseUp
// passes run once per press or release, before them, so a button sees each press exactly once.
enum class GuiEventKind { Layout, MouseDown, MouseUp, Repaint };

struct GuiEvent {
  GuiEventKind kind = GuiEventKind::Repaint;
  math::Vec2 position;  // Pointer position in pixels from the top-left corner (press events).
  int pointer = 0;      // Finger or mouse button number.
  bool used = false;    // Set by a control that took the event; later controls ignore it.
};

// A line of the debug view (collider wire frames), world space.
struct DebugLine {
  math::Vec3 from, to;
  math::Color color;
};

// Subsystems that run at fixed points of the frame (physics, rendering, GUI, audio) plug in here.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  // Frame step 2: after input, before the start-up and per-frame steps (physics sync).
  virtual void beginFrame() {}
  // Frame step 7: after the after-frame steps, before the GUI pass (triggers).
  virtual void beforeGuiPass() {}
  // Frame step 9: after the GUI pass (drawing, audio listener updates).
  virtual void endFrame() {}
  // Frame steps 10 and 11: an object is about to be destroyed (colliders drop it).
  virtual void objectDestroyed(SceneObject&) {}
  // Frame step 11: scenes were unloaded or swapped in.
  virtual void scenesChanged() {}
  // Adds this module's debug-view lines (the physics lists its collider shapes).
  virtual void collectDebugLines(std::vector<DebugLine>&) {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The current engine (the most recently constructed one that still exists).
  static Engine& current();
  // True when an engine exists.
  static bool exists();

  // ---- Frame ----
  // Runs one frame of `unscaledDt` real seconds (scaled by time.timeScale for game time).
  void step(float unscaledDt);
  // Frame clock; scripts may set time.timeScale.
  Time time;
  // The one random generator; seed it for repeatable runs.
  Random random;
  // Player input of this frame.
  Input input;
  // Named content resources.
  Assets assets;

  // ---- Objects ----
  // Makes an empty object at the root of the active scene (or under `parent`).
  SceneObject& createObject(const std::string& name, SceneObject* parent = nullptr);
  // Destroys `object` and its children at the end of this frame.
  void destroy(SceneObject& object);
  // Destroys `object` and its children now. Not from inside that object's own steps.
  void destroyNow(SceneObject& object);
  // Destroys one component at the end of this frame.
  void destroy(Component& component);
  // Moves a root object into the holder that survives scene loads.
  void keepAcrossLoads(SceneObject& object);

  // First active object named `name` in the loaded scenes, depth first; null if none.
  SceneObject* find(const std::string& name) const;
  // Object at an absolute path "/Root/Child" (inactive objects included); null if none.
  SceneObject* findByPath(const std::string& path) const;
  // Every active object whose tag is `tag`, in scene and hierarchy order.
  std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
  // First component of type T on an active object of the loaded scenes (the component itself
  // may be disabled); null if none.
  template <class T>
  T* findComponent() const {
    T* found = nullptr;
    forEachObject([&](SceneObject& o) {
      if (!found && o.activeInTree()) found = o.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  // Every component of type T on active objects of the loaded scenes.
  template <class T>
  std::vector<T*> findComponents() const {
    std::vector<T*> out;
    forEachObject([&](SceneObject& o) {
      if (o.activeInTree())
        for (T* t : o.getComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // Calls `visit` for every object of every loaded scene, parents before children; stops when
  // it returns false.
  void forEachObject(const std::function<bool(SceneObject&)>& visit) const;

  // ---- Scenes ----
  // The loaded scenes; the first is the active one (new objects go there).
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  // The active scene, or null before anything is loaded.
  Scene* activeScene() const;
  // The scene loader (build list, scene files, asynchronous loads).
  SceneLoader& sceneLoader();
  // Replaces the open scenes by scene `name` at the end of this frame (kept objects stay).
  // Throws ContentError for an unknown name.
  void loadScene(const std::string& name);
  // The same by build index.
  void loadScene(int buildIndex);
  // Adds scene `name` to the open scenes at the end of this frame.
  void loadSceneAdditive(const std::string& name);
  // Reads and prepares scene `name` on a worker thread; it swaps in (replacing, or added when
  // `additive`) at the end of the first frame after it is ready.
  std::shared_ptr<SceneLoadOperation> loadSceneAsync(const std::string& name,
                                                     bool additive = false);
  // True while a scene load (of any kind) has been asked for and has not swapped in yet.
  bool sceneLoadUnderWay() const;
  // Carries out loads and swaps at once, outside of a frame (start-up, tests).
  void flushSceneLoads();
  // Adds an already-built scene to the open scenes and runs the creation steps its objects
  // have not had yet (used by the loader and tests).
  Scene& addScene(std::unique_ptr<Scene> scene);
  // Unloads every open scene except the kept-objects holder.
  void unloadAllScenes();

  // ---- Store ----
  // The saved store, opened at `path` on first use; call before first use to choose the file.
  void setStorePath(std::string path);
  // The saved store (opened at SavedStore::defaultPath() unless setStorePath was called).
  SavedStore& store();

  // ---- Modules and GUI ----
  // Adds a subsystem; the engine owns it and calls it in insertion order.
  EngineModule& addModule(std::unique_ptr<EngineModule> module);
  // First module of type M, or null. Main thread only.
  template <class M>
  M* module() const {
    // Scripts ask for modules every frame and the answer changes only when one is added, so it
    // is worked out once and kept.
    const size_t slot = typeSlot<M>();
    if (slot < moduleLookups_.size() && moduleLookups_[slot].known)
      return static_cast<M*>(moduleLookups_[slot].module);
    M* found = nullptr;
    for (auto& m : modules_)
      if ((found = dynamic_cast<M*>(m.get()))) break;
    if (slot >= moduleLookups_.size()) moduleLookups_.resize(slot + 1);
    moduleLookups_[slot] = {true, found};
    return found;
  }
  // Every module, in insertion order (the debug view asks each for its lines).
  const std::vector<std::unique_ptr<EngineModule>>& modules() const { return modules_; }
  // Queues a press or release for this frame's GUI pass (input back ends call it).
  void queueGuiEvent(GuiEvent e) { guiEvents_.push_back(e); }
  // The event of the GUI pass running now (Repaint outside of GUI passes).
  GuiEvent& guiEvent() { return currentGuiEvent_; }
  // The component whose guiPass runs now, or null.
  Component* guiComponent() const { return guiComponent_; }
  // Sets the GUI depth of the component whose guiPass runs now; lower depths draw on top and
  // see press events first.
  void setGuiDepth(int depth);
  // Sets the GUI depth of `component` (a start-up step may place its script before its first
  // GUI pass).
  void setGuiDepth(Component& component, int depth);
  // Screen size in pixels used by the GUI (the window's drawable size; 1280 x 720 headless).
  math::Vec2 screenSize() const { return screenSize_; }
  void setScreenSize(math::Vec2 s) { screenSize_ = s; }
  // Screen-space drawing of this frame: cleared before the GUI pass, drawn by the renderer
  // after the 3D view. GUI code appends to it during Repaint passes.
  DrawList2D& overlay() { return overlay_; }
  // False when nothing shows the overlay (headless runs): GUI passes still run in full, but the
  // interface's pictures and texts are not laid out into it. True unless set.
  bool overlayShown() const { return overlayShown_; }
  void setOverlayShown(bool shown) { overlayShown_ = shown; }
  // False when nobody watches the run (headless runs without a trace): nothing draws the scene
  // and nothing reads the fields, so the per-frame and after-frame steps of classes registered
  // as only feeding what is watched are left out. True unless set.
  bool watched() const { return watched_; }
  void setWatched(bool watched);
  // Asks the frame loop to end (the application's quit); the runner and window loop read it.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- Component bookkeeping (SceneObject and Component call these) ----
  void componentAdded(Component& c);
  void objectActivationChanged(SceneObject& o);
  void componentEnabledChanged(Component& c);

 private:
  friend class SceneLoader;
  friend class SceneObject;
  // What module<M>() answered, by M's slot; cleared when a module is added.
  struct ModuleLookup {
    bool known = false;
    void* module = nullptr;  // The M* found, or null.
  };
  friend class Component;
  void runStarts();
  void refreshStepLists();
  void forgetComponent(Component* c);
  void resumeRoutines();
  void runGuiPass();
  void flushDestroys();
  void carryOutDestroy(SceneObject& o);
  void detachFromRegistry(SceneObject& o);
  void runCreationStepIfReady(Component& c);
  void notifyEnable(Component& c);
  std::unique_ptr<SceneObject> detach(SceneObject& o);
  Scene& keptScene();

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<Component*> components_;  // Every live component; null slots are compacted later.
  // The components of components_, in its order, whose class may have a per-frame step, an
  // after-frame step or a GUI pass: most components (colliders, renderers, sounds) have none of
  // them, and many others never start (the vehicles a race leaves out), so the frame's loops go
  // through these lists of started components instead of every component. Rebuilt between the
  // loops when a component comes, starts or goes, or turns out to lack the step.
  std::vector<Component*> frameSteppers_, afterFrameSteppers_, guiPassers_;
  std::vector<Component*> guiDrawers_;  // This GUI pass's drawers, kept to reuse the memory.
  bool stepListsStale_ = true;
  bool componentsForgotten_ = false;  // Some slot of components_ was left null.
  std::vector<Component*> pendingStart_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  // Routines started so far, and whether any component may still hold one: the routine pass
  // visits every component, and most frames of a race have no routine anywhere.
  uint64_t routinesStarted_ = 0;
  bool routinesHeld_ = false;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  mutable std::vector<ModuleLookup> moduleLookups_;
  std::vector<GuiEvent> guiEvents_;
  GuiEvent currentGuiEvent_;
  Component* guiComponent_ = nullptr;
  math::Vec2 screenSize_{1280, 720};
  DrawList2D overlay_;
  std::unique_ptr<SceneLoader> loader_;
  std::unique_ptr<SavedStore> store_;
  std::string storePath_;
  bool inFrame_ = false;
  bool holdCreation_ = false;  // A scene is being built: creation steps wait for its fields.
  bool quitRequested_ = false;
  bool overlayShown_ = true;
  bool watched_ = true;
  Engine* previous_ = nullptr;
};
