#pragma once
// Named content resources (textures, meshes, materials, clips, skins): loaded once by name
// through a loader that the subsystem owning the type registers, then shared.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <typeindex>

// Thrown for content that cannot be used; the message is one line naming the file and field.
struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Assets {
 public:
  // Loader for type T: takes an asset name (for example "award" or "textures/award.png"),
  // returns the asset or throws ContentError.
  template <class T>
  using Loader = std::function<std::shared_ptr<T>(Assets&, const std::string& name)>;

  // Root folder of the content ("content/" of the source tree unless RACER_CONTENT is set).
  static std::filesystem::path contentRoot();
  // Full path of a file under the content root.
  static std::filesystem::path pathOf(const std::string& relative) {
    return contentRoot() / relative;
  }

  // Registers the loader of T for every Assets instance (call from a static initialiser).
  template <class T>
  static void registerLoader(Loader<T> loader) {
    loaders()[std::type_index(typeid(T))] = [loader](Assets& a, const std::string& n) {
      return std::static_pointer_cast<void>(loader(a, n));
    };
  }

  // The asset of type T named `name`, loaded on first use; throws ContentError when it does not
  // exist or cannot be loaded, or when no loader for T is registered.
  template <class T>
  std::shared_ptr<T> get(const std::string& name) {
    auto key = std::make_pair(std::type_index(typeid(T)), name);
    if (auto it = cache_.find(key); it != cache_.end())
      return std::static_pointer_cast<T>(it->second);
    auto loader = loaders().find(std::type_index(typeid(T)));
    if (loader == loaders().end())
      throw ContentError("no loader for the asset type of '" + name + "'");
    std::shared_ptr<void> asset;
    try {
      asset = loader->second(*this, name);
    } catch (const std::bad_alloc&) {
      throw ContentError(name + ": out of memory while loading it");
    }
    cache_[key] = asset;
    return std::static_pointer_cast<T>(asset);
  }
  // Like get, but null instead of an exception when the asset is missing (for assets the
  // caller can truly do without; a missing required asset is an error for get to report).
  template <class T>
  std::shared_ptr<T> find(const std::string& name) {
    try {
      return get<T>(name);
    } catch (const ContentError&) {
      return nullptr;
    }
  }
  // Makes `asset` available under `name` (assets that scripts or tools build at run time).
  template <class T>
  void put(const std::string& name, std::shared_ptr<T> asset) {
    cache_[std::make_pair(std::type_index(typeid(T)), name)] = std::move(asset);
  }
  // Forgets every cached asset.
  void clear() { cache_.clear(); }

  // False loads only the sizes of pictures, their pixels being read when something first needs
  // them (headless runs draw nothing); set before loading.
  bool decodePictures = true;

 private:
  using AnyLoader = std::function<std::shared_ptr<void>(Assets&, const std::string&)>;
  static std::map<std::type_index, AnyLoader>& loaders();
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
};
