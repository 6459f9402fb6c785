#include "platform/render/Texture.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.hpp"
#include "platform/core/json_file.hpp"

// Decoding lives in this file only; static functions keep stb's symbols out of other objects.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb_image.h>

namespace {
// Largest width or height of a picture file.
constexpr int MaxTextureSide = 8192;
}  // namespace

math::Color Texture::pixel(int x, int y) const {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height * 4)
    return math::Color::clear();
  x = x < 0 ? 0 : (x >= width ? width - 1 : x);
  y = y < 0 ? 0 : (y >= height ? height - 1 : y);
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

namespace {

[[noreturn]] void cannotDecode(const std::string& path) {
  const char* why = stbi_failure_reason();
  throw ContentError(path + ": cannot decode the picture (" + (why ? why : "unknown format") + ")");
}

// Reads the picture's width and height from its header; false when stb_image cannot tell them.
// Throws ContentError when the picture is larger than pictures may be.
bool readSize(const std::string& path, const std::string& data, int& w, int& h) {
  int channels = 0;
  if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(data.data()),
                             static_cast<int>(data.size()), &w, &h, &channels))
    return false;
  if (w > MaxTextureSide || h > MaxTextureSide)
    throw ContentError(path + ": the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                       " pixels; pictures are at most " + std::to_string(MaxTextureSide) +
                       " pixels a side");
  return true;
}

// RGBA pixels of a picture file's bytes; throws ContentError naming the file.
std::vector<uint8_t> decode(const std::string& path, const std::string& data, int& w, int& h) {
  // The size first: a small file may promise a picture far too large to decode.
  readSize(path, data, w, h);
  int channels = 0;
  // stb_image keeps no state between calls (we never flip on load), so any thread may decode.
  stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(data.data()),
                                           static_cast<int>(data.size()), &w, &h, &channels, 4);
  if (!decoded) cannotDecode(path);
  std::vector<uint8_t> pixels(decoded, decoded + static_cast<size_t>(w) * h * 4);
  stbi_image_free(decoded);
  return pixels;
}

}  // namespace

std::shared_ptr<Texture> Texture::load(const std::string& path) {
  auto t = std::make_shared<Texture>();
  t->name = std::filesystem::path(path).stem().string();
  t->pixels = decode(path, readTextFile(path), t->width, t->height);
  return t;
}

std::shared_ptr<Texture> Texture::loadSize(const std::string& path) {
  auto t = std::make_shared<Texture>();
  t->name = std::filesystem::path(path).stem().string();
  if (!readSize(path, readTextFile(path), t->width, t->height)) cannotDecode(path);
  t->undecodedFile = path;
  return t;
}

void Texture::decodePixels() {
  if (undecodedFile.empty()) return;
  const std::string path = std::move(undecodedFile);
  undecodedFile.clear();
  pixels = decode(path, readTextFile(path), width, height);
  ++version;
}

std::shared_ptr<Texture> Texture::solid(int width, int height, math::Color c) {
  auto t = std::make_shared<Texture>();
  t->width = width > 0 ? width : 1;
  t->height = height > 0 ? height : 1;
  auto channel = [](float v) { return static_cast<uint8_t>(math::clamp01(v) * 255.0f + 0.5f); };
  const uint8_t rgba[4] = {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
  t->pixels.resize(static_cast<size_t>(t->width) * t->height * 4);
  for (size_t i = 0; i < t->pixels.size(); ++i) t->pixels[i] = rgba[i % 4];
  return t;
}

namespace {

// "award" is content/textures/award.png; a name with an extension ("textures/award.png") is a
// path under the content root.
std::filesystem::path assetPath(const std::string& name, const char* folder, const char* ext) {
  if (std::filesystem::path(name).has_extension()) return Assets::pathOf(name);
  return Assets::pathOf(std::string(folder) + "/" + name + ext);
}

// content/cubemaps/NAME.json: {"size": 128} for a black render target, or
// {"faces": ["px", "nx", "py", "ny", "pz", "nz"]} naming six square textures of equal size.
std::shared_ptr<Cubemap> loadCubemap(Assets& assets, const std::string& name) {
  const auto path = assetPath(name, "cubemaps", ".json");
  const std::string file = path.string();
  const nlohmann::json j = readJsonFile(path, file);
  if (!j.is_object()) throw ContentError(file + ": expected a JSON object");
  auto c = std::make_shared<Cubemap>();
  c->name = name;
  if (auto faces = j.find("faces"); faces != j.end()) {
    if (!faces->is_array() || faces->size() != 6)
      throw ContentError(file + ": field faces: expected six texture names (+x -x +y -y +z -z)");
    for (size_t i = 0; i < 6; ++i) {
      const std::string field = "faces[" + std::to_string(i) + "]";
      if (!(*faces)[i].is_string())
        throw ContentError(file + ": field " + field + ": expected a texture name");
      std::shared_ptr<Texture> t;
      try {
        t = assets.get<Texture>((*faces)[i].get<std::string>());
      } catch (const ContentError& e) {
        throw ContentError(file + ": field " + field + ": " + e.what());
      }
      if (t->width != t->height || (i > 0 && t->width != c->size))
        throw ContentError(file + ": field " + field + ": faces must be square and of one size");
      c->size = t->width;
      t->decodePixels();
      c->faces[i] = t->pixels;
    }
    return c;
  }
  auto size = j.find("size");
  if (size == j.end() || !size->is_number_integer() || size->get<int>() < 1 ||
      size->get<int>() > 4096)
    throw ContentError(file + ": field size: expected a face size from 1 to 4096 pixels");
  c->size = size->get<int>();
  for (auto& face : c->faces) face.assign(static_cast<size_t>(c->size) * c->size * 4, 0);
  for (auto& face : c->faces)
    for (size_t i = 3; i < face.size(); i += 4) face[i] = 255;
  return c;
}

const bool textureLoadersRegistered = [] {
  Assets::registerLoader<Texture>([](Assets& assets, const std::string& name) {
    const std::string path = assetPath(name, "textures", ".png").string();
    auto t = assets.decodePictures ? Texture::load(path) : Texture::loadSize(path);
    t->name = name;
    return t;
  });
  Assets::registerLoader<Cubemap>(loadCubemap);
  return true;
}();

}  // namespace
