/*
 * Parses material JSON into a Material and answers property lookups with fallbacks. Loading goes
 * from an asset name to a path, to parsed JSON, to fromJson, which picks a kind for each key and
 * hands the value to the reader for that kind. Values set on the material sit in one map per kind,
 * and the colour and float getters consult the shader catalogue only when their map has no entry.
 * Problems in a field surface as ContentError with the file and field in front.
 */
#include "platform/render/Material.hpp"

#include "platform/core/Assets.hpp"
#include "platform/core/json_file.hpp"

namespace {

// Marked noreturn so that callers such as readAsset can end on a call to it without returning a
// value.
[[noreturn]] void fail(const std::string& file, const std::string& field, const std::string& what) {
  throw ContentError(file + ": field " + field + ": " + what);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only a rough test for undeclared properties: "#zz" or an array of three strings passes here and
// is rejected with a precise message by readColor.
bool looksLikeColor(const nlohmann::json& j) {
  if (j.is_string()) return !j.get<std::string>().empty() && j.get<std::string>()[0] == '#';
  return j.is_array() && (j.size() == 3 || j.size() == 4);
}

// Alpha stays 1 when the input has only three channels. "#ff8000" gives 255/255 = 1, 128/255 =
// 0.502, 0 and alpha 1. Array entries are taken as they are, without clamping.
math::Color readColor(const nlohmann::json& j, const std::string& file, const std::string& field) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
      fail(file, field, "expected \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    float channels[4] = {1, 1, 1, 1};
    // Seven characters give three rounds and nine give four, so channels[3] is written only when
    // the text has an alpha pair.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
      if (hi < 0 || lo < 0) fail(file, field, "\"" + s + "\" is not a hexadecimal colour");
      channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    fail(file, field, std::string("expected a colour, got ") + j.type_name());
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) fail(file, field, "colour entries must be numbers from 0 to 1");
    channels[i] = j[i].get<float>();
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

math::Vec2 readVec2(const nlohmann::json& j, const std::string& file, const std::string& field) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    fail(file, field, "expected [u, v]");
  return {j[0].get<float>(), j[1].get<float>()};
}

// A JSON null is accepted and means "no asset". A ContentError from the nested load is rethrown
// with this file and field in front, so the message shows which material asked for the asset.
template <class A>
std::shared_ptr<A> readAsset(const nlohmann::json& j, const std::string& file,
                             const std::string& field, Assets& assets) {
  if (j.is_null()) return nullptr;
  if (!j.is_string())
    fail(file, field, std::string("expected an asset name, got ") + j.type_name());
  try {
    return assets.get<A>(j.get<std::string>());
  } catch (const ContentError& e) {
    fail(file, field, e.what());
  }
}

}  // namespace

Material::Material(std::string shader) : shader_(std::move(shader)) {}

// The catalogue must contain "unlit", since that result is dereferenced without a check. The
// lookup runs on each call, so a setShader takes effect at once.
const ShaderInfo& Material::shaderInfo() const {
  if (const ShaderInfo* s = ShaderCatalog::find(shader_)) return *s;
  return *ShaderCatalog::find("unlit");
}

math::Color Material::getColor(const std::string& property) const {
  if (auto it = colors_.find(property); it != colors_.end()) return it->second;
  const ShaderProperty* p = shaderInfo().property(property);
  // A default counts only if the shader declares the property with this same kind; asking for the
  // colour of a float property gives white.
  return p && p->kind == ShaderPropertyKind::Color ? p->color : math::Color::white();
}

float Material::getFloat(const std::string& property) const {
  if (auto it = floats_.find(property); it != floats_.end()) return it->second;
  const ShaderProperty* p = shaderInfo().property(property);
  return p && p->kind == ShaderPropertyKind::Float ? p->value : 0.0f;
}

std::shared_ptr<Texture> Material::getTexture(const std::string& property) const {
  auto it = textures_.find(property);
  return it != textures_.end() ? it->second.texture : nullptr;
}

// operator[] creates the slot when needed, so texture, offset and scale can be set in any order,
// and setting one leaves the others at their current or default values.
void Material::setTexture(const std::string& property, std::shared_ptr<Texture> t) {
  textures_[property].texture = std::move(t);
}

math::Vec2 Material::getTextureOffset(const std::string& property) const {
  auto it = textures_.find(property);
  return it != textures_.end() ? it->second.offset : math::Vec2{0, 0};
}

void Material::setTextureOffset(const std::string& property, math::Vec2 offset) {
  textures_[property].offset = offset;
}

math::Vec2 Material::getTextureScale(const std::string& property) const {
  auto it = textures_.find(property);
  return it != textures_.end() ? it->second.scale : math::Vec2{1, 1};
}

void Material::setTextureScale(const std::string& property, math::Vec2 scale) {
  textures_[property].scale = scale;
}

std::shared_ptr<Cubemap> Material::getCubemap(const std::string& property) const {
  auto it = cubemaps_.find(property);
  return it != cubemaps_.end() ? it->second : nullptr;
}

// A slot created only by setTextureOffset or setTextureScale counts as well, even though its
// texture is null.
bool Material::hasProperty(const std::string& property) const {
  return colors_.count(property) || floats_.count(property) || textures_.count(property) ||
         cubemaps_.count(property);
}

std::shared_ptr<Material> Material::fromJson(const nlohmann::json& j, const std::string& file,
                                             Assets& assets) {
  if (!j.is_object()) throw ContentError(file + ": expected a JSON object");
  auto shaderIt = j.find("shader");
  if (shaderIt == j.end()) fail(file, "shader", "missing");
  if (!shaderIt->is_string()) fail(file, "shader", "expected a shader name");
  // Unlike the constructor, which accepts any name, a file with an unknown shader is refused, and
  // the message lists the names that would work.
  const ShaderInfo* shader = ShaderCatalog::find(shaderIt->get<std::string>());
  if (!shader) {
    std::string known;
    for (auto& s : ShaderCatalog::all()) known += (known.empty() ? "" : ", ") + s.name;
    fail(file, "shader",
         "unknown shader \"" + shaderIt->get<std::string>() + "\" (known: " + known + ")");
  }
  auto m = std::make_shared<Material>(shader->name);
  for (auto& [key, value] : j.items()) {
    if (key == "shader") continue;
    // Handled before the property lookup, so "queue" never becomes a float property. A negative
    // number acts like no override, because renderQueue() uses the override only from 0 up.
    if (key == "queue") {
      if (!value.is_number_integer()) fail(file, key, "expected an integer draw order");
      m->setRenderQueue(value.get<int>());
      continue;
    }
    const ShaderProperty* declared = shader->property(key);
    ShaderPropertyKind kind;
    // The declared kind wins over the look of the value: a number for a declared colour is an
    // error, not a float. For undeclared keys the colour test must come before the string test, or
    // "#ff0000" would be loaded as a texture name. Cubemaps are never guessed, so they need a
    // declaration.
    if (declared) {
      kind = declared->kind;
    } else if (looksLikeColor(value)) {
      kind = ShaderPropertyKind::Color;
    } else if (value.is_number()) {
      kind = ShaderPropertyKind::Float;
    } else if (value.is_string() || value.is_object()) {
      kind = ShaderPropertyKind::Texture;
    } else {
      fail(file, key,
           std::string("cannot tell what kind of property this is from ") + value.type_name());
    }
    switch (kind) {
      case ShaderPropertyKind::Color:
        m->setColor(key, readColor(value, file, key));
        break;
      case ShaderPropertyKind::Float:
        if (!value.is_number())
          fail(file, key, std::string("expected a number, got ") + value.type_name());
        m->setFloat(key, value.get<float>());
        break;
      case ShaderPropertyKind::Cubemap:
        m->setCubemap(key, readAsset<Cubemap>(value, file, key, assets));
        break;
      case ShaderPropertyKind::Texture:
        // Each sub-key is optional. {"texture": "noise", "scale": [4, 4]} fills two parts of the
        // slot and leaves the offset at (0, 0).
        if (value.is_object()) {
          for (auto& [sub, v] : value.items()) {
            if (sub == "texture")
              m->setTexture(key, readAsset<Texture>(v, file, key + ".texture", assets));
            else if (sub == "offset")
              m->setTextureOffset(key, readVec2(v, file, key + ".offset"));
            else if (sub == "scale")
              m->setTextureScale(key, readVec2(v, file, key + ".scale"));
            else
              fail(file, key + "." + sub, "unknown key (expected texture, offset or scale)");
          }
        } else {
          m->setTexture(key, readAsset<Texture>(value, file, key, assets));
        }
        break;
    }
  }
  return m;
}

std::shared_ptr<Material> Material::load(const std::string& name, Assets& assets) {
  // "asphalt" becomes materials/asphalt.json, while a name already ending in ".json" is passed to
  // pathOf unchanged. The size test keeps a bare ".json" from counting as a name with an
  // extension.
  const bool hasExtension = name.size() > 5 && name.ends_with(".json");
  const auto path = Assets::pathOf(hasExtension ? name : "materials/" + name + ".json");
  const nlohmann::json j = readJsonFile(path);
  auto m = fromJson(j, path.string(), assets);
  // Stores the name as requested, not the resolved path; errors from fromJson use the path.
  m->name = name;
  return m;
}

namespace {
// The constant exists for its initialiser, which registers the loader during static
// initialisation, before any explicit call is needed.
const bool materialLoaderRegistered = [] {
  Assets::registerLoader<Material>(
      [](Assets& assets, const std::string& name) { return Material::load(name, assets); });
  return true;
}();
}  // namespace
