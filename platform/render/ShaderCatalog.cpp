#include "platform/render/ShaderCatalog.hpp"

namespace {

// Every mesh shader shares one vertex stage: the vertex layout is the renderer's (position,
// normal, uv, colour), and the texture's scale and offset are applied here. With
// FLAT_LIGHTING (a mesh whose triangles have one normal at all three corners) the light is
// worked out once per triangle here instead of once per pixel: it is the same at every pixel.
const char* const MeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform vec4 _MainTex_ST;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
#ifdef FLAT_LIGHTING
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
flat out vec3 v_light;
#endif
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_worldPos = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
#ifdef FLAT_LIGHTING
  v_light = u_ambient + u_lightColor * max(dot(normalize(v_normal), -u_lightDir), 0.0);
#endif
  gl_Position = u_viewProj * world;
}
)";

// Declarations and helpers every fragment stage starts with. Fog is linear in the distance to
// the eye; an end at or before the start turns it off, and so does NO_FOG, which leaves out
// the distance for draws that fog cannot reach. WHITE_MAIN_TEX stands for an all-white
// _MainTex, which samples to exactly 1 and so is not read; WHITE_VERTEX_COLOR for a mesh whose
// vertex colours are all white. A software rasteriser spends most of its frame on
// these per-pixel steps.
const char* const FragmentCommon = R"(
precision highp float;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
uniform vec3 u_cameraPos;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform sampler2D _MainTex;
#ifdef FLAT_LIGHTING
flat in vec3 v_light;
#endif
float fogFactor() {
#ifdef NO_FOG
  return 1.0;
#else
  if (u_fogRange.y <= u_fogRange.x) return 1.0;
  float d = distance(v_worldPos, u_cameraPos);
  return clamp((u_fogRange.y - d) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
#endif
}
vec3 fogged(vec3 c) {
#ifdef NO_FOG
  return c;
#else
  return mix(u_fogColor, c, fogFactor());
#endif
}
vec3 lighting() {
#ifdef FLAT_LIGHTING
  return v_light;
#else
  vec3 n = normalize(v_normal);
  return u_ambient + u_lightColor * max(dot(n, -u_lightDir), 0.0);
#endif
}
vec4 mainTexture(vec2 uv) {
#ifdef WHITE_MAIN_TEX
  return vec4(1.0);
#else
  return texture(_MainTex, uv);
#endif
}
vec4 vertexColor() {
#ifdef WHITE_VERTEX_COLOR
  return vec4(1.0);
#else
  return v_color;
#endif
}
)";

const char* const UnlitFragment = R"(
uniform vec4 _Color;
uniform vec4 _color;
void main() {
  vec4 c = mainTexture(v_uv) * _Color * _color * vertexColor();
  o_color = vec4(fogged(c.rgb), c.a);
}
)";

const char* const LitFragment = R"(
uniform vec4 _Color;
uniform vec4 _color;
void main() {
  vec4 c = mainTexture(v_uv) * _Color * _color * vertexColor();
  o_color = vec4(fogged(c.rgb * lighting()), c.a);
}
)";

const char* const VertexColorFragment = R"(
uniform vec4 _Color;
void main() {
  vec4 c = mainTexture(v_uv) * _Color * vertexColor();
  o_color = vec4(fogged(c.rgb), c.a);
}
)";

const char* const TransparentFragment = R"(
uniform vec4 _TintColor;
void main() {
  vec4 c = 2.0 * _TintColor * mainTexture(v_uv) * vertexColor();
  o_color = vec4(fogged(c.rgb), clamp(c.a, 0.0, 1.0));
}
)";

// A transparent picture faded as a whole by the main colour's alpha: the start countdown's
// pictures come and go this way. The main colour's red, green and blue are not used.
const char* const FadeFragment = R"(
uniform vec4 _TintColor;
uniform vec4 _Color;
void main() {
  vec4 c = 2.0 * _TintColor * mainTexture(v_uv) * vertexColor();
  o_color = vec4(fogged(c.rgb), clamp(c.a * _Color.a, 0.0, 1.0));
}
)";

// Added light fades to nothing in fog instead of towards the fog colour.
const char* const AdditiveFragment = R"(
uniform vec4 _TintColor;
void main() {
  vec4 c = 2.0 * _TintColor * mainTexture(v_uv) * vertexColor();
  o_color = vec4(c.rgb * fogFactor(), clamp(c.a, 0.0, 1.0));
}
)";

const char* const ReflectiveFragment = R"(
uniform samplerCube _Cube;
uniform vec4 _Color;
uniform vec4 _ReflectColor;
void main() {
  vec4 base = mainTexture(v_uv) * _Color * vertexColor();
  vec3 view = normalize(v_worldPos - u_cameraPos);
  vec3 r = reflect(view, normalize(v_normal));
  vec3 reflection = texture(_Cube, r).rgb * _ReflectColor.rgb * _ReflectColor.a;
  o_color = vec4(fogged(base.rgb * lighting() + reflection), base.a);
}
)";

const char* const ScrollFragment = R"(
uniform vec4 _Color;
uniform float _EnvTimer;
uniform float _ScrollX;
uniform float _ScrollY;
void main() {
  vec2 uv = v_uv + _EnvTimer * vec2(_ScrollX, _ScrollY);
  vec4 c = mainTexture(uv) * _Color * vertexColor();
  o_color = vec4(fogged(c.rgb * lighting()), c.a);
}
)";

// Overlay positions are pixels from the top-left corner, turned into clip space here.
const char* const OverlayVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_alphaOnly;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out float v_alphaOnly;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_alphaOnly = a_alphaOnly;
  gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0,
                     0.0, 1.0);
}
)";

// Glyph quads carry their coverage in the red channel and take their colour from the quad.
const char* const OverlayFragment = R"(
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in float v_alphaOnly;
uniform sampler2D u_texture;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  o_color = v_alphaOnly > 0.5 ? vec4(v_color.rgb, v_color.a * t.r) : t * v_color;
}
)";

const char* const LineVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProj;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

const char* const LineFragment = R"(
precision highp float;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() { o_color = v_color; }
)";

ShaderProperty color(const char* name, math::Color c = math::Color::white()) {
  return {name, ShaderPropertyKind::Color, c, 0};
}
ShaderProperty number(const char* name, float v) {
  return {name, ShaderPropertyKind::Float, math::Color::white(), v};
}
ShaderProperty texture(const char* name) {
  return {name, ShaderPropertyKind::Texture, {}, 0};
}
ShaderProperty cubemap(const char* name) {
  return {name, ShaderPropertyKind::Cubemap, {}, 0};
}

std::vector<ShaderInfo> makeCatalog() {
  const math::Color halfGrey{0.5f, 0.5f, 0.5f, 0.5f};
  std::string common = FragmentCommon;
  auto shader = [&](const char* name, ShaderBlend blend, bool lit,
                    std::vector<ShaderProperty> props, const char* fragment,
                    const char* alphaColor = "") {
    ShaderInfo s;
    s.name = name;
    s.blend = blend;
    s.alphaColor = alphaColor;
    s.renderQueue = blend == ShaderBlend::Opaque ? 2000 : 3000;
    s.lit = lit;
    s.properties = std::move(props);
    s.vertexSource = MeshVertex;
    s.fragmentSource = common + fragment;
    return s;
  };
  using B = ShaderBlend;
  return {
      shader("unlit", B::Opaque, false, {texture("_MainTex"), color("_Color"), color("_color")},
             UnlitFragment),
      shader("lit", B::Opaque, true, {texture("_MainTex"), color("_Color"), color("_color")},
             LitFragment),
      shader("vertexcolor", B::AlphaBlend, false, {texture("_MainTex"), color("_Color")},
             VertexColorFragment, "_Color"),
      shader("transparent", B::AlphaBlend, false,
             {texture("_MainTex"), color("_TintColor", halfGrey)}, TransparentFragment,
             "_TintColor"),
      shader("fade", B::AlphaBlend, false,
             {texture("_MainTex"), color("_TintColor", halfGrey), color("_Color")}, FadeFragment,
             "_Color"),
      shader("additive", B::Additive, false, {texture("_MainTex"), color("_TintColor", halfGrey)},
             AdditiveFragment, "_TintColor"),
      shader("reflective", B::Opaque, true,
             {texture("_MainTex"), cubemap("_Cube"), color("_Color"),
              color("_ReflectColor", {1, 1, 1, 0.5f})},
             ReflectiveFragment),
      shader("scroll", B::Opaque, true,
             {texture("_MainTex"), color("_Color"), number("_EnvTimer", 0), number("_ScrollX", 1),
              number("_ScrollY", 0)},
             ScrollFragment),
  };
}

}  // namespace

const ShaderProperty* ShaderInfo::property(const std::string& n) const {
  for (auto& p : properties)
    if (p.name == n) return &p;
  return nullptr;
}

const std::vector<ShaderInfo>& ShaderCatalog::all() {
  static const std::vector<ShaderInfo> catalog = makeCatalog();
  return catalog;
}

const ShaderInfo* ShaderCatalog::find(const std::string& name) {
  for (auto& s : all())
    if (s.name == name) return &s;
  return nullptr;
}

const ShaderText& ShaderCatalog::overlay() {
  static const ShaderText text{"overlay", OverlayVertex, OverlayFragment};
  return text;
}

const ShaderText& ShaderCatalog::lines() {
  static const ShaderText text{"lines", LineVertex, LineFragment};
  return text;
}

std::string ShaderCatalog::variantBody(const std::string& body, unsigned variant) {
  std::string defines;
  if (variant & shader_variant::FlatLighting) defines += "#define FLAT_LIGHTING\n";
  if (variant & shader_variant::NoFog) defines += "#define NO_FOG\n";
  if (variant & shader_variant::WhiteMainTex) defines += "#define WHITE_MAIN_TEX\n";
  if (variant & shader_variant::WhiteVertexColor) defines += "#define WHITE_VERTEX_COLOR\n";
  return defines + body;
}

std::string ShaderCatalog::withVersion(const std::string& body, bool es) {
  // GLSL ES has no default float precision in fragment stages; high precision everywhere keeps
  // phones and browsers computing as desktops do.
  return std::string(es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                        : "#version 330 core\n") +
         body;
}
