#pragma once
// How a surface looks: a shader from the shader catalogue and named properties (colours,
// floats, textures with their offset and scale, cubemaps). Copying a material copies its
// values; textures and cubemaps stay shared.
//
// Material files, content/materials/NAME.json:
//   {"shader": "lit", "_Color": "#ff0000", "_MainTex": "asphalt",
//    "_Detail": {"texture": "noise", "offset": [0.5, 0], "scale": [4, 4]},
//    "_Cube": "sky", "_EnvTimer": 0, "queue": 3000}
// A property the shader declares is read as the declared kind; any other value is read by its
// look: "#RRGGBB[AA]" or [r, g, b(, a)] a colour, a number a float, a text a texture name.
// "queue" overrides the shader's draw order class.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/math/math.hpp"
#include "platform/render/ShaderCatalog.hpp"
#include "platform/render/Texture.hpp"

class Assets;

class Material {
 public:
  // A material drawn with shader `shader` (see ShaderCatalog); unknown names draw as "unlit".
  explicit Material(std::string shader = "lit");

  std::string name;  // Asset name, for messages.

  // Shader name as given.
  const std::string& shader() const { return shader_; }
  // Changes the shader; property values are kept.
  void setShader(std::string shader) { shader_ = std::move(shader); }
  // The catalogue entry of the shader; the "unlit" entry when the name is unknown.
  const ShaderInfo& shaderInfo() const;
  // Draw order class: the "queue" override, else the shader's (2000 opaque, 3000 transparent).
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shaderInfo().renderQueue; }
  // Sets the draw order override; -1 goes back to the shader's.
  void setRenderQueue(int queue) { renderQueue_ = queue; }

  // ---- Properties; getters of unset properties give the shader's default, else white, 0,
  //      no texture, offset (0, 0), scale (1, 1), no cubemap ----
  math::Color getColor(const std::string& property) const;
  void setColor(const std::string& property, math::Color c) { colors_[property] = c; }
  float getFloat(const std::string& property) const;
  void setFloat(const std::string& property, float v) { floats_[property] = v; }
  std::shared_ptr<Texture> getTexture(const std::string& property) const;
  void setTexture(const std::string& property, std::shared_ptr<Texture> t);
  // Texture offset in texture widths; shaders add it after scaling the mesh's UVs.
  math::Vec2 getTextureOffset(const std::string& property) const;
  void setTextureOffset(const std::string& property, math::Vec2 offset);
  // Texture scale (tiling); 1 shows the texture once across the UV square.
  math::Vec2 getTextureScale(const std::string& property) const;
  void setTextureScale(const std::string& property, math::Vec2 scale);
  std::shared_ptr<Cubemap> getCubemap(const std::string& property) const;
  void setCubemap(const std::string& property, std::shared_ptr<Cubemap> c) {
    cubemaps_[property] = std::move(c);
  }
  // True when the property was set on this material (defaults do not count).
  bool hasProperty(const std::string& property) const;

  // ---- The usual names ----
  // Main colour "_Color".
  math::Color color() const { return getColor("_Color"); }
  void setColor(math::Color c) { setColor("_Color", c); }
  // Main texture "_MainTex", its offset and scale.
  std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
  void setMainTexture(std::shared_ptr<Texture> t) { setTexture("_MainTex", std::move(t)); }
  math::Vec2 mainTextureOffset() const { return getTextureOffset("_MainTex"); }
  void setMainTextureOffset(math::Vec2 o) { setTextureOffset("_MainTex", o); }

  // Reads a material file's JSON; `file` names it in errors. Texture and cubemap names load
  // through `assets`. Throws ContentError "FILE: field FIELD: WHAT".
  static std::shared_ptr<Material> fromJson(const nlohmann::json& j, const std::string& file,
                                            Assets& assets);
  // Reads content/materials/NAME.json (the Material asset loader).
  static std::shared_ptr<Material> load(const std::string& name, Assets& assets);

 private:
  struct TextureSlot {
    std::shared_ptr<Texture> texture;
    math::Vec2 offset{0, 0};
    math::Vec2 scale{1, 1};
  };
  std::string shader_;
  int renderQueue_ = -1;
  std::map<std::string, math::Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, TextureSlot> textures_;
  std::map<std::string, std::shared_ptr<Cubemap>> cubemaps_;
};
