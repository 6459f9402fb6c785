#pragma once
// The game's shader set, described without any graphics context: each shader's name, how it
// blends, the material properties it reads with their defaults, and its GLSL text. Materials
// take their defaults from here (so they work headless); the renderer compiles the text.
//
//   unlit        _MainTex x _Color x _color x vertex colour, fogged; opaque.
//   lit          the same lit by the scene's directional light and ambient colour; opaque.
//   vertexcolor  _MainTex x _Color x vertex colour, alpha blended (tyre marks fade by alpha).
//   transparent  2 x _TintColor x _MainTex x vertex colour, alpha blended.
//   additive     2 x _TintColor x _MainTex x vertex colour, added (particles, glows).
//   reflective   lit _MainTex x _Color plus the cubemap _Cube x _ReflectColor (alpha = strength).
//   scroll       lit, _MainTex shifted by _EnvTimer x (_ScrollX, _ScrollY) texture widths.
// The two tint shaders follow the particle convention: the default tint is half grey at half
// alpha, and the factor 2 makes that default show the texture unchanged.
// The renderer's own two shaders live here too, apart from the set because no material can
// name them: the screen overlay (DrawList2D quads) and the debug wire frames.

#include <string>
#include <vector>

#include "platform/math/math.hpp"

// What a material property holds.
enum class ShaderPropertyKind { Color, Float, Texture, Cubemap };
// How a shader's output meets the picture: replaces it (writing depth), or blends over it by
// alpha, or adds to it (neither blend writes depth; both draw both sides of triangles).
enum class ShaderBlend { Opaque, AlphaBlend, Additive };

// One property a shader reads, with the default that unset materials give it.
struct ShaderProperty {
  std::string name;  // Material property name ("_MainTex").
  ShaderPropertyKind kind = ShaderPropertyKind::Float;
  math::Color color = math::Color::white();  // Default of a colour property.
  float value = 0;                           // Default of a float property.
};

// One shader of the set.
struct ShaderInfo {
  std::string name;  // Name materials give ("lit").
  ShaderBlend blend = ShaderBlend::Opaque;
  int renderQueue = 2000;  // Draw order class: 2000 opaque, 3000 transparent.
  bool lit = false;        // Reads the directional light and ambient colour.
  std::string alphaColor;  // Blended shaders: colour property whose alpha scales the output
                           // alpha, so at 0 a draw changes no pixel; empty when opaque.
  std::vector<ShaderProperty> properties;  // Properties the shader reads.
  std::string vertexSource;                // GLSL body without the version line.
  std::string fragmentSource;              // GLSL body without the version line.

  // The declared property `name`, or null when this shader does not read it.
  const ShaderProperty* property(const std::string& name) const;
};

// Per-pixel work a variant of a mesh shader leaves out because the draw would not show it: bits
// of one variant number, 0 being the full shader. Each variant draws the same pixels as 0.
namespace shader_variant {
constexpr unsigned FlatLighting = 1;  // Lit once per triangle: the mesh's three normals of
                                      // every triangle are equal (lit shaders only).
constexpr unsigned NoFog = 2;  // The scene has no fog, or the draw is all nearer than it starts.
constexpr unsigned WhiteMainTex = 4;      // _MainTex is all opaque white, so it is not sampled.
constexpr unsigned WhiteVertexColor = 8;  // The mesh's vertex colours are all opaque white.
constexpr unsigned Count = 16;            // Variants of every shader: 0 to Count - 1.
}  // namespace shader_variant

// GLSL text of one of the renderer's own shaders.
struct ShaderText {
  std::string name;            // Named in compile errors ("overlay").
  std::string vertexSource;    // GLSL body without the version line.
  std::string fragmentSource;  // GLSL body without the version line.
};

class ShaderCatalog {
 public:
  // Shader by name; null when the game has no such shader.
  static const ShaderInfo* find(const std::string& name);
  // Every shader materials can name, in a fixed order (not overlay() or lines()).
  static const std::vector<ShaderInfo>& all();
  // The overlay shader: pixel positions (attribute 0, from the top-left), uv (1), colour (2)
  // and an alpha-only flag (3) for glyph quads; uniforms u_screen (pixels) and u_texture.
  static const ShaderText& overlay();
  // The wire frame shader: world positions (attribute 0) and colour (3); uniform u_viewProj.
  static const ShaderText& lines();
  // Version line for desktop GL 3.3 core, or GLSL ES 3.0 (phones, browsers) with high default
  // precisions, followed by `body`.
  static std::string withVersion(const std::string& body, bool es);
  // `body` (a mesh shader stage) preceded by the defines that select `variant`
  // (shader_variant bits); variant 0 gives `body` unchanged.
  static std::string variantBody(const std::string& body, unsigned variant);
};
