#pragma once
// A picture held on the CPU (RGBA, 8 bits per channel, rows from the top) that the renderer
// uploads on first use and again whenever `version` grows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.hpp"

struct Texture {
  std::string name;             // Asset name, for messages.
  int width = 0, height = 0;    // Size in pixels.
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, first row at the top.
  bool mipmaps = true;          // Build mipmaps and sample them.
  bool repeat = true;           // Wrap (true) or clamp (false) outside 0..1.
  bool smooth = true;           // Linear (true) or nearest (false) filtering.
  uint64_t version = 1;         // Bump after changing pixels so the renderer uploads again.
  std::shared_ptr<void> gpu;    // Renderer-owned handle; empty until uploaded.
  std::string undecodedFile;    // Picture file whose pixels are not read yet (see loadSize).

  // Colour of pixel (x, y), x and y clamped into the picture (clear before decodePixels).
  math::Color pixel(int x, int y) const;
  // Decodes a PNG (or any format stb_image reads) file; throws ContentError naming the file.
  static std::shared_ptr<Texture> load(const std::string& path);
  // Reads only the size of a picture file, leaving pixels empty until decodePixels; throws
  // ContentError naming the file when it is no picture or too large.
  static std::shared_ptr<Texture> loadSize(const std::string& path);
  // Reads the pixels of a texture made by loadSize (nothing for any other); throws ContentError
  // naming the file.
  void decodePixels();
  // A width x height texture filled with one colour.
  static std::shared_ptr<Texture> solid(int width, int height, math::Color c);
};

// Six square faces (+x, -x, +y, -y, +z, -z) for reflections and skies.
struct Cubemap {
  std::string name;
  int size = 0;                   // Face edge in pixels.
  std::vector<uint8_t> faces[6];  // size * size * 4 bytes each.
  uint64_t version = 1;           // Bump after changing faces.
  std::shared_ptr<void> gpu;      // Renderer-owned handle.
};
