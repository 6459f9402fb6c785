/*
 * Runs one engine's frame and owns everything the frame touches: scenes own their object trees,
 * objects own their components, and the engine keeps flat lists of raw component pointers beside
 * them. A component enters through componentAdded, gets its creation step once its object is
 * active, waits in pendingStart_ for runStarts, and after that is picked up by the step lists.
 * Scripts may create, disable or destroy things in the middle of a loop, so the lists are nulled,
 * swapped out or marked stale instead of being shrunk under it. Destruction and scene loads asked
 * for during a frame wait for its end, where flushDestroys runs before the loader.
 */
#include "platform/core/Engine.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>

#include "platform/core/SceneLoader.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/store/SavedStore.hpp"

namespace {
// Top of a chain of engines linked through previous_; null when there is none.
Engine* currentEngine = nullptr;

// Visits parents before children. The child count is read again on each turn, so a child appended
// by fn to a node still being walked is visited too.
void forEachInTree(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
  fn(o);
  for (size_t i = 0; i < o.childCount(); ++i) forEachInTree(*o.child(i), fn);
}

// A stable sort that costs one pass over a list already in order and little more when only a
// few entries are out of place, as GUI depths are from one pass and frame to the next.
template <class T, class Before>
void insertionSort(std::vector<T>& list, Before before) {
  // Entries before i are already in order. With depths 0, 5, 3 and lower first, 3 moves past 5 and
  // stops at 0. A strict comparison leaves equal entries in their earlier order.
  for (size_t i = 1; i < list.size(); ++i) {
    T moving = list[i];
    size_t j = i;
    for (; j > 0 && before(moving, list[j - 1]); --j) list[j] = list[j - 1];
    list[j] = moving;
  }
}

// Unlike forEachInTree this walk can end early: a false from fn travels up through every level of
// the recursion.
bool visitTree(SceneObject& o, const std::function<bool(SceneObject&)>& fn) {
  if (!fn(o)) return false;
  for (size_t i = 0; i < o.childCount(); ++i)
    if (!visitTree(*o.child(i), fn)) return false;
  return true;
}
}  // namespace

Engine::Engine() : loader_(std::make_unique<SceneLoader>(*this)) {
  // Engines nest: the destructor hands the role back to previous_, which gives the right engine
  // when they are destroyed in reverse order of construction.
  previous_ = currentEngine;
  currentEngine = this;
}

Engine::~Engine() {
  // Scripts' beforeDestroy may still look at the engine, so tear the scenes down while it exists.
  for (auto& s : scenes_)
    for (auto& r : s->roots)
      forEachInTree(*r, [](SceneObject& o) {
        for (auto& c : o.components_) {
          if (c->destroyed_) continue;
          // Marked before beforeDestroy runs, so that activation or enable changes made by that
          // call pass this component by.
          c->destroyed_ = true;
          c->routines_.clear();
          if (c->created_) c->beforeDestroy();
        }
      });
  // Class-wide references go only after every beforeDestroy, which may still read them.
  for (auto& s : scenes_)
    for (auto& r : s->roots)
      forEachInTree(*r, [](SceneObject& o) { TypeRegistry::instance().forgetObject(o); });
  // Scenes go before modules, so component destructors still find the modules, and both go while
  // this is still the current engine.
  scenes_.clear();
  modules_.clear();
  currentEngine = previous_;
}

Engine& Engine::current() {
  if (!currentEngine) throw std::logic_error("no engine exists");
  return *currentEngine;
}

bool Engine::exists() {
  return currentEngine != nullptr;
}

// ---- Components -------------------------------------------------------------------------

void Engine::componentAdded(Component& c) {
  // typeid gives the most derived class only once the object is fully constructed, so a component
  // must be complete when it arrives here. A class without an entry leaves null, which
  // refreshStepLists allows for.
  c.typeInfo_ = TypeRegistry::instance().find(std::type_index(typeid(c)));
  components_.push_back(&c);
  stepListsStale_ = true;
  // While the loader builds a scene the step is held back; addScene runs it once the fields are
  // filled.
  if (!holdCreation_) runCreationStepIfReady(c);
}

void Engine::runCreationStepIfReady(Component& c) {
  // A component on an inactive object is not lost: objectActivationChanged comes back here when
  // the object wakes.
  if (c.destroyed_ || !c.sceneObject().activeInTree()) return;
  if (!c.created_) {
    // Set before the call, so a creation step that switches its own object or component off and on
    // does not run twice.
    c.created_ = true;
    c.creationStep();
  }
  // Tested after the creation step, which may have disabled or destroyed the component. A
  // component created long ago also gets here each time it is switched on again.
  if (c.enabled_ && !c.destroyed_) notifyEnable(c);
}

// enabledNotified_ pairs the calls: onEnabled is not repeated until an onDisabled has come
// between.
void Engine::notifyEnable(Component& c) {
  if (!c.enabledNotified_) {
    c.enabledNotified_ = true;
    c.onEnabled();
  }
  // Switching off and on before the first start queues the component twice; runStarts skips the
  // second entry because started_ is set by then.
  if (!c.started_) pendingStart_.push_back(&c);
}

void Engine::objectActivationChanged(SceneObject& o) {
  bool active = o.activeInTree();
  forEachInTree(o, [&](SceneObject& node) {
    if (active && !node.activeInTree()) return;  // an inactive child stays dormant
    for (auto& cp : node.components_) {
      Component& c = *cp;
      if (c.destroyed_) continue;
      if (active) {
        runCreationStepIfReady(c);
      } else {
        // Deactivation ends the routines, as leaving the scene would.
        c.stopAllRoutines();
        // A component that was disabled all along never heard onEnabled, so it hears no onDisabled
        // either.
        if (c.enabledNotified_) {
          c.enabledNotified_ = false;
          c.onDisabled();
        }
      }
    }
  });
}

// Disabling a component does not stop its routines, whereas deactivating its object does.
void Engine::componentEnabledChanged(Component& c) {
  if (c.destroyed_) return;
  if (c.activeAndEnabled()) {
    runCreationStepIfReady(c);
  } else if (c.enabledNotified_) {
    c.enabledNotified_ = false;
    c.onDisabled();
  }
}

// ---- Frame ------------------------------------------------------------------------------

// Reads like the frame order at the top of Engine.hpp, with the same numbers.
void Engine::step(float unscaledDt) {
  inFrame_ = true;
  // 1. The frame clock advances and input is polled.
  time.realFrameTime = unscaledDt;
  // With unscaledDt 0.02 and timeScale 0.5, game time moves by 0.01 and realTime by 0.02. A
  // timeScale of 0 freezes game time while frameCount still rises.
  time.frameTime = unscaledDt * time.timeScale;
  time.realTime += unscaledDt;
  time.time += time.frameTime;
  ++time.frameCount;
  // frameCount has just been raised, so the input gets its value from before this frame.
  input.beginFrame(time.frameCount - 1, unscaledDt);

  // 2. Modules' beginFrame (physics sync).
  for (auto& m : modules_) m->beginFrame();

  // 3. Start-up steps.
  runStarts();

  // 4. Per-frame steps.
  refreshStepLists();
  // Nothing is appended to this list during the loop; a component destroyed by another's step
  // leaves a null slot, so each slot is read afresh and tested.
  for (size_t i = 0, n = frameSteppers_.size(); i < n; ++i) {
    Component* c = frameSteppers_[i];
    if (c && c->started_ && !(c->leftOut_ & Component::NoFrameStep) && c->activeAndEnabled()) {
      c->frameStep();
      // The flag can turn up during the call itself, when the step proves to be missing; the next
      // rebuild then drops the component from the list.
      if (c->leftOut_ & Component::NoFrameStep) stepListsStale_ = true;
    }
  }

  // 5. Deferred routines.
  resumeRoutines();

  // 6. After-frame steps.
  refreshStepLists();
  for (size_t i = 0, n = afterFrameSteppers_.size(); i < n; ++i) {
    Component* c = afterFrameSteppers_[i];
    if (c && c->started_ && !(c->leftOut_ & Component::NoAfterFrameStep) && c->activeAndEnabled()) {
      c->afterFrameStep();
      if (c->leftOut_ & Component::NoAfterFrameStep) stepListsStale_ = true;
    }
  }

  // 7. Modules' beforeGuiPass (triggers).
  for (auto& m : modules_) m->beforeGuiPass();

  // 8. The GUI pass.
  runGuiPass();

  // 9. Modules' endFrame (drawing, audio).
  for (auto& m : modules_) m->endFrame();

  // 10. Destruction requests (modules' objectDestroyed).
  flushDestroys();

  // 11. Pending scene loads swap in (modules' scenesChanged).
  loader_->process();

  // Slots of destroyed components were left null so the loops above kept their indices.
  if (componentsForgotten_) std::erase(components_, nullptr);
  componentsForgotten_ = false;
  inFrame_ = false;
}

void Engine::runStarts() {
  // Starting may enable or create more components; they start in the same pass.
  while (!pendingStart_.empty()) {
    std::vector<Component*> batch;
    // Taking the queue away lets notifyEnable append to pendingStart_ during the starts without
    // disturbing the batch being walked.
    batch.swap(pendingStart_);
    // Pointers to components already gone must be dropped before the sort, which calls
    // startOrder() through them.
    std::erase_if(batch, [this](Component* c) {
      return std::find(components_.begin(), components_.end(), c) == components_.end();
    });
    // Equal orders keep the order of queueing. The sort covers one batch only: a component queued
    // during a batch starts after all of it, even with order -10 against 5.
    std::stable_sort(batch.begin(), batch.end(),
                     [](Component* a, Component* b) { return a->startOrder() < b->startOrder(); });
    for (Component* c : batch) {
      // An earlier start in this batch may have destroyed, disabled or deactivated it.
      if (std::find(components_.begin(), components_.end(), c) == components_.end()) continue;
      // A disabled or inactive component simply leaves the queue; notifyEnable queues it again
      // when it is switched on.
      if (c->started_ || !c->activeAndEnabled()) continue;
      // Set before the step, so that being switched off and on within it does not queue another
      // start.
      c->started_ = true;
      stepListsStale_ = true;
      c->startUpStep();
    }
  }
}

void Engine::setWatched(bool watched) {
  if (watched != watched_) stepListsStale_ = true;
  watched_ = watched;
}

void Engine::refreshStepLists() {
  if (!stepListsStale_) return;
  stepListsStale_ = false;
  frameSteppers_.clear();
  afterFrameSteppers_.clear();
  guiPassers_.clear();
  for (Component* c : components_) {
    if (!c || !c->started_) continue;
    // Leaves the class out of both step lists but not out of the GUI list. An unwatched run with
    // such a class that has all three steps therefore still calls its guiPass.
    const bool unwatchedLeftOut = !watched_ && c->typeInfo_ && c->typeInfo_->onlyWatched;
    if (!(c->leftOut_ & Component::NoFrameStep) && !unwatchedLeftOut) frameSteppers_.push_back(c);
    if (!(c->leftOut_ & Component::NoAfterFrameStep) && !unwatchedLeftOut)
      afterFrameSteppers_.push_back(c);
    if (!(c->leftOut_ & Component::NoGuiPass)) guiPassers_.push_back(c);
  }
}

// Nulls the slots rather than erasing them, so indices in running loops stay valid. Callers remove
// the pointer from pendingStart_ themselves.
void Engine::forgetComponent(Component* c) {
  // A step may destroy other objects at once (destroyNow) while a loop goes through the lists.
  for (auto* list : {&components_, &frameSteppers_, &afterFrameSteppers_, &guiPassers_})
    std::replace(list->begin(), list->end(), c, static_cast<Component*>(nullptr));
  stepListsStale_ = true;
  componentsForgotten_ = true;
}

void Engine::resumeRoutines() {
  if (!routinesHeld_) return;
  // Compared again at the end: a routine started on a component the pass has already left would
  // otherwise go uncounted, and the next frame would skip the pass.
  const uint64_t startedBefore = routinesStarted_;
  size_t holders = 0;  // Components still holding routines after their turn.
  for (size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (!c || c->destroyed_ || c->routines_.empty()) continue;
    // Only the object's activity matters here, so a disabled component on an active object still
    // resumes. An inactive one counts as a holder to keep the pass running for it.
    if (!c->sceneObject().activeInTree()) {
      ++holders;
      continue;
    }
    c->resuming_ = true;
    // The size is read each turn, so a routine started by another on the same component can resume
    // in this pass. A stop request ends the loop, and the list is cleared only afterwards, when no
    // routine in it is running.
    for (size_t r = 0; r < c->routines_.size() && !c->stopRequested_; ++r) {
      RoutineWait& w = c->routines_[r].wait();
      bool ready = false;
      switch (w.kind) {
        case RoutineWait::Kind::None:
          ready = true;
          break;
        case RoutineWait::Kind::Seconds:
          // Measured in scaled game time, so a pause through timeScale 0 holds this wait back.
          ready = time.time >= w.wakeAt;
          break;
        case RoutineWait::Kind::Frame:
          // With afterFrame 10 the routine resumes in frame 11, never in frame 10 itself.
          ready = time.frameCount > w.afterFrame;
          break;
        case RoutineWait::Kind::Until:
          // An empty condition counts as met.
          ready = !w.condition || w.condition();
          break;
      }
      if (ready) c->routines_[r].resume();
    }
    c->resuming_ = false;
    if (c->stopRequested_) {
      c->stopRequested_ = false;
      c->routines_.clear();
    } else {
      // Finished routines are removed only after the loop, because erasing inside it would shift
      // the indices.
      std::erase_if(c->routines_, [](const Routine& r) { return r.done(); });
    }
    if (!c->routines_.empty()) ++holders;
  }
  // A routine started during the pass may sit on a component already passed.
  routinesHeld_ = holders > 0 || routinesStarted_ != startedBefore;
}

void Engine::setGuiDepth(int depth) {
  // Has no effect outside a GUI pass. A new depth counts from the next sort, so the order of the
  // pass under way does not change.
  if (guiComponent_) guiComponent_->guiDepth_ = depth;
}

void Engine::setGuiDepth(Component& component, int depth) {
  component.guiDepth_ = depth;
}

void Engine::runGuiPass() {
  overlay_.clear();
  refreshStepLists();
  std::vector<Component*>& drawers = guiDrawers_;
  drawers.clear();
  // The drawers are fixed here for all passes of the frame; a component enabled during one of them
  // joins in the next frame.
  for (Component* c : guiPassers_)
    if (c && c->started_ && !(c->leftOut_ & Component::NoGuiPass) && c->activeAndEnabled())
      drawers.push_back(c);
  auto pass = [&](GuiEvent e, bool topFirst) {
    // Lower depth is on top: it sees presses first and draws last.
    insertionSort(drawers, [topFirst](Component* a, Component* b) {
      return topFirst ? a->guiDepth_ < b->guiDepth_ : a->guiDepth_ > b->guiDepth_;
    });
    // A fresh copy for each pass: a control's used mark reaches the later drawers of this event
    // but not the next event.
    currentGuiEvent_ = e;
    for (Component* c : drawers) {
      if (!c->activeAndEnabled()) continue;
      guiComponent_ = c;
      c->guiPass();
      if (c->leftOut_ & Component::NoGuiPass) stepListsStale_ = true;
    }
    guiComponent_ = nullptr;
  };
  // The Layout pass comes first, then one pass per queued event, then Repaint, so a press and a
  // release in one frame make four passes.
  pass(GuiEvent{GuiEventKind::Layout, {}, 0, false}, true);
  std::vector<GuiEvent> events;
  // Events queued from inside a guiPass land in the emptied list and wait for the next frame.
  events.swap(guiEvents_);
  for (const GuiEvent& e : events) pass(e, true);
  pass(GuiEvent{GuiEventKind::Repaint, {}, 0, false}, false);
  currentGuiEvent_ = GuiEvent{};
}

// ---- Objects ----------------------------------------------------------------------------

SceneObject& Engine::createObject(const std::string& name, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(*this, name);
  // Moving the unique_ptr into its owner's list does not move the object, so this reference stays
  // valid.
  SceneObject& ref = *obj;
  if (parent) {
    ref.parent_ = parent;
    ref.scene_ = parent->scene_;
    parent->children_.push_back(std::move(obj));
    parent->markChildrenChanged();
  } else {
    // With no active scene an empty one is made through addScene, which places it ahead of the
    // kept objects and tells the modules.
    Scene* s = activeScene();
    if (!s) {
      auto fresh = std::make_unique<Scene>();
      fresh->name = "Untitled";
      s = &addScene(std::move(fresh));
    }
    ref.scene_ = s;
    s->roots.push_back(std::move(obj));
  }
  return ref;
}

void Engine::destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  // Marking the whole tree makes a later destroy of a descendant a no-op. The reverse order, child
  // first and then parent, does queue both, and flushDestroys copes with that.
  forEachInTree(object, [](SceneObject& o) { o.destroyPending_ = true; });
  destroyQueue_.push_back(&object);
}

void Engine::destroy(Component& component) {
  if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), &component) ==
      componentDestroyQueue_.end())
    componentDestroyQueue_.push_back(&component);
}

void Engine::destroyNow(SceneObject& object) {
  // Also works for an object already queued, since its entry is taken off the queue.
  carryOutDestroy(object);
}

void Engine::flushDestroys() {
  // onDisabled and beforeDestroy may ask for more destruction, so both queues are drained until
  // nothing new turns up.
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      // Compares the pointer without following it, as the component may already be freed.
      if (std::find(components_.begin(), components_.end(), c) == components_.end())
        continue;  // its object went first
      forgetComponent(c);
      std::erase(pendingStart_, c);
      c->destroyed_ = true;
      c->routines_.clear();
      if (c->enabledNotified_) c->onDisabled();
      if (c->created_) c->beforeDestroy();
      // Must come before the erase below, which frees the component.
      TypeRegistry::instance().forgetComponent(*c);
      SceneObject& holder = *c->sceneObject_;
      std::erase_if(holder.components_,
                    [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      // Earlier lookup answers on this object may point at the component just freed.
      holder.componentLookups_.clear();
    }
    std::vector<SceneObject*> objects;
    objects.swap(destroyQueue_);
    for (size_t i = 0; i < objects.size(); ++i) {
      SceneObject* o = objects[i];
      if (!o) continue;
      // A queued descendant goes with its ancestor; forget it before the memory is freed.
      std::unordered_set<SceneObject*> tree;
      forEachInTree(*o, [&](SceneObject& n) { tree.insert(&n); });
      // carryOutDestroy cleans destroyQueue_ but not this local copy. For the list parent, child
      // the second entry becomes null; for child, parent the child is already out of the tree when
      // the parent's turn comes.
      for (size_t j = i + 1; j < objects.size(); ++j)
        if (tree.count(objects[j])) objects[j] = nullptr;
      carryOutDestroy(*o);
    }
  }
}

// Runs in a fixed order: queue entries, modules, components' last calls, class-wide references,
// engine lists, and only then the memory.
void Engine::carryOutDestroy(SceneObject& o) {
  // Drops the object and any queued descendant by climbing the parents, which needs the tree to be
  // still intact.
  std::erase_if(destroyQueue_, [&](SceneObject* q) {
    for (SceneObject* p = q; p; p = p->parent_)
      if (p == &o) return true;
    return false;
  });
  forEachInTree(o, [&](SceneObject& node) {
    for (auto& m : modules_) m->objectDestroyed(node);
    for (auto& c : node.components_) {
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      c->routines_.clear();
      if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->onDisabled();
      }
      if (c->created_) c->beforeDestroy();
    }
  });
  // Class-wide references go only after every beforeDestroy, which may still read them.
  forEachInTree(o, [](SceneObject& node) { TypeRegistry::instance().forgetObject(node); });
  detachFromRegistry(o);
  // The whole tree is freed when this pointer leaves scope, so no engine list may still refer to
  // it by now.
  std::unique_ptr<SceneObject> owned = detach(o);
}

// Works on the engine's own component lists, not on TypeRegistry. The two queues can be erased
// from at once because their loops walk swapped-out copies.
void Engine::detachFromRegistry(SceneObject& o) {
  forEachInTree(o, [&](SceneObject& node) {
    for (auto& c : node.components_) {
      Component* p = c.get();
      forgetComponent(p);
      std::erase(pendingStart_, p);
      std::erase(componentDestroyQueue_, p);
    }
  });
}

// Hands ownership to the caller: letting the result go destroys the object. Null means that no
// list held it.
std::unique_ptr<SceneObject> Engine::detach(SceneObject& o) {
  std::vector<std::unique_ptr<SceneObject>>* list = nullptr;
  if (o.parent_) {
    list = &o.parent_->children_;
    o.parent_->markChildrenChanged();
  } else if (o.scene_)
    list = &o.scene_->roots;
  if (!list) return nullptr;
  for (auto it = list->begin(); it != list->end(); ++it)
    if (it->get() == &o) {
      std::unique_ptr<SceneObject> owned = std::move(*it);
      list->erase(it);
      return owned;
    }
  return nullptr;
}

Scene& Engine::keptScene() {
  // Made on first need and put last; addScene inserts in front of it, so it stays last.
  for (auto& s : scenes_)
    if (s->keepAcrossLoads) return *s;
  auto s = std::make_unique<Scene>();
  s->name = "KeptAcrossLoads";
  s->keepAcrossLoads = true;
  scenes_.push_back(std::move(s));
  return *scenes_.back();
}

// Moves the whole tree, so passing a child takes its root and siblings along. The objects are
// moved, not rebuilt, and no creation or destruction steps run.
void Engine::keepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  Scene& kept = keptScene();
  if (root->scene_ == &kept) return;
  std::unique_ptr<SceneObject> owned = detach(*root);
  if (!owned) return;
  kept.roots.push_back(std::move(owned));
  root->setSceneRecursive(&kept);
}

// visit may append roots, as the inner loop goes by index, but it must not add or remove scenes,
// which would invalidate the outer loop.
void Engine::forEachObject(const std::function<bool(SceneObject&)>& visit) const {
  for (auto& s : scenes_)
    for (size_t i = 0; i < s->roots.size(); ++i)
      if (!visitTree(*s->roots[i], visit)) return;
}

SceneObject* Engine::find(const std::string& name) const {
  SceneObject* found = nullptr;
  forEachObject([&](SceneObject& o) {
    if (o.name == name && o.activeInTree()) found = &o;
    return found == nullptr;
  });
  return found;
}

SceneObject* Engine::findByPath(const std::string& path) const {
  if (path.empty() || path[0] != '/') return nullptr;
  std::string rel = path.substr(1);
  std::string head = rel.substr(0, rel.find('/'));
  // "/Track/Gate/Left" gives head "Track" and rest "Gate/Left"; "/Track" leaves rest empty, and
  // the root itself is the answer.
  std::string rest = rel.size() > head.size() ? rel.substr(head.size() + 1) : "";
  for (auto& s : scenes_)
    for (auto& r : s->roots)
      if (r->name == head) {
        if (rest.empty()) return r.get();
        // Roots may share a name, so a missing child moves the search on to the next match instead
        // of ending it.
        if (SceneObject* c = r->findChild(rest)) return c;
      }
  return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  forEachObject([&](SceneObject& o) {
    if (o.tag == tag && o.activeInTree()) out.push_back(&o);
    return true;
  });
  return out;
}

// ---- Scenes -----------------------------------------------------------------------------

Scene* Engine::activeScene() const {
  for (auto& s : scenes_)
    if (!s->keepAcrossLoads) return s.get();
  return nullptr;
}

SceneLoader& Engine::sceneLoader() {
  return *loader_;
}

void Engine::loadScene(const std::string& name) {
  loader_->request({name, -1, false, nullptr});
}

void Engine::loadScene(int buildIndex) {
  loader_->request({"", buildIndex, false, nullptr});
}

void Engine::loadSceneAdditive(const std::string& name) {
  loader_->request({name, -1, true, nullptr});
}

std::shared_ptr<SceneLoadOperation> Engine::loadSceneAsync(const std::string& name, bool additive) {
  // Shared between the caller and the request, so it outlives whichever lets go first.
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = name;
  op->additive = additive;
  loader_->request({name, -1, additive, op});
  return op;
}

bool Engine::sceneLoadUnderWay() const {
  return loader_->busy();
}

void Engine::flushSceneLoads() {
  // The first pass does not ask to wait; the loop then blocks until nothing is left, including
  // loads requested while a scene swaps in.
  loader_->process();
  while (loader_->busy()) loader_->process(/*wait=*/true);
}

Scene& Engine::addScene(std::unique_ptr<Scene> scene) {
  Scene* s = scene.get();
  // Kept objects live in the last scene so the first one is always the active scene.
  auto pos = std::find_if(scenes_.begin(), scenes_.end(),
                          [](const std::unique_ptr<Scene>& x) { return x->keepAcrossLoads; });
  // With A and the kept scene open, adding B gives A, B, kept: A stays active.
  scenes_.insert(pos, std::move(scene));
  // Objects built by the loader have waited for their fields; now they can wake. A creation
  // step may move its root into the kept objects, so the roots are gone through as they were.
  std::vector<SceneObject*> roots;
  for (auto& r : s->roots) roots.push_back(r.get());
  for (SceneObject* root : roots)
    forEachInTree(*root, [this](SceneObject& o) {
      // Goes by index because a creation step may add components to its own object and so
      // reallocate the list. Those were already created on arrival, and the created_ and
      // enabledNotified_ flags prevent a second call.
      for (size_t k = 0; k < o.components_.size(); ++k) runCreationStepIfReady(*o.components_[k]);
    });
  for (auto& m : modules_) m->scenesChanged();
  return *s;
}

void Engine::unloadAllScenes() {
  for (auto it = scenes_.begin(); it != scenes_.end();) {
    if ((*it)->keepAcrossLoads) {
      ++it;
      continue;
    }
    // Each carryOutDestroy takes its root out of the list, which ends the loop; roots added by a
    // beforeDestroy are caught as well. The scene itself goes last, since its objects point to it.
    Scene& s = **it;
    while (!s.roots.empty()) carryOutDestroy(*s.roots.back());
    it = scenes_.erase(it);
  }
  for (auto& m : modules_) m->scenesChanged();
}

// ---- Store and modules -------------------------------------------------------------------

void Engine::setStorePath(std::string path) {
  storePath_ = std::move(path);
  // Closes a store already open, so references from earlier store() calls end here; the next call
  // opens the new path.
  store_.reset();
}

SavedStore& Engine::store() {
  if (!store_)
    store_ =
        std::make_unique<SavedStore>(storePath_.empty() ? SavedStore::defaultPath() : storePath_);
  return *store_;
}

EngineModule& Engine::addModule(std::unique_ptr<EngineModule> module) {
  modules_.push_back(std::move(module));
  // A kept answer of null could now be wrong, as the new module may be the one that was asked for.
  moduleLookups_.clear();
  return *modules_.back();
}
