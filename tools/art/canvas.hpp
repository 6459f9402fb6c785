// Float raster planes and an RGBA canvas with the compositing the picture recipes need.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

// A straight (not premultiplied) colour; components 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

// Colour from 0xRRGGBB, with alpha a (0..1).
Color hex(uint32_t rgb, float a = 1.0f);
// Linear blend of two colours, t in 0..1.
Color mix(const Color& x, const Color& y, float t);
// Multiplies r, g, b by f (f < 1 darkens, f > 1 brightens; clamped to 1).
Color shade(const Color& c, float f);
// Same colour with alpha a.
Color withAlpha(const Color& c, float a);
// Grey of the same perceived brightness, blended back towards the colour by keep (0..1).
Color desaturate(const Color& c, float keep);

// One float per pixel: a coverage mask (0..1) or a signed distance field (pixels, negative inside).
class Plane {
 public:
  Plane(int w, int h, float fill = 0.0f);
  int width() const { return w_; }
  int height() const { return h_; }
  float& at(int x, int y) { return v_[static_cast<size_t>(y) * w_ + x]; }
  float at(int x, int y) const { return v_[static_cast<size_t>(y) * w_ + x]; }
  // Bilinear sample at pixel coordinates (pixel centres at +0.5); clamps at the border.
  float sample(float x, float y) const;
  std::vector<float>& values() { return v_; }
  const std::vector<float>& values() const { return v_; }

 private:
  int w_, h_;
  std::vector<float> v_;
};

// Anti-aliased coverage of a distance field grown outwards by grow pixels (negative shrinks).
Plane coverage(const Plane& sdf, float grow = 0.0f);
// Pixelwise a * b and max of two masks of the same size.
Plane multiply(const Plane& a, const Plane& b);
Plane maxOf(const Plane& a, const Plane& b);
// a * (1 - b): a with b cut away.
Plane subtract(const Plane& a, const Plane& b);
// Gaussian blur with standard deviation sigma (pixels); wrap repeats the plane at its edges.
Plane blur(const Plane& p, float sigma, bool wrap = false);
// The plane moved by (dx, dy) pixels, bilinear; wrap makes it tile.
Plane shift(const Plane& p, float dx, float dy, bool wrap = false);
// Every value times f, clamped to 0..1.
Plane scaled(const Plane& p, float f);

// Colour of a paint at a pixel position.
using Paint = std::function<Color(float x, float y)>;
// A single colour everywhere.
Paint solid(Color c);
// Gradient from c0 at (x0, y0) to c1 at (x1, y1), clamped beyond the ends.
Paint linear(float x0, float y0, Color c0, float x1, float y1, Color c1);
// Gradient through colour stops (t, colour) along the line from (x0, y0) to (x1, y1).
Paint linearStops(float x0, float y0, float x1, float y1,
                  std::vector<std::pair<float, Color>> stops);
// Radial gradient from c0 at the centre to c1 at radius r.
Paint radial(float cx, float cy, float r, Color c0, Color c1);
// Colour through stops (t in 0..1, colour), evaluated at t.
Color stopsAt(const std::vector<std::pair<float, Color>>& stops, float t);

enum class Blend { Over, Add };

// RGBA picture with premultiplied float pixels.
class Image {
 public:
  Image(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }
  // Premultiplied colour at a pixel.
  Color& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Color& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  // Paints through a mask: Over composites on top, Add adds light.
  void paint(const Plane& mask, const Paint& p, Blend mode = Blend::Over);
  void paint(const Plane& mask, Color c, Blend mode = Blend::Over) { paint(mask, solid(c), mode); }
  // Fills every pixel with a paint (opaque backgrounds).
  void fill(const Paint& p);
  // Applies f to the straight colour of every pixel, keeping alpha.
  void recolor(const std::function<Color(Color)>& f);
  // Writes an 8-bit RGBA PNG; transparent pixels take the colour of their opaque neighbours so that
  // filtering in the game does not pull dark fringes in. Throws std::runtime_error on failure.
  void savePng(const std::string& path) const;
  // Copies src into this image with its top-left corner at (x, y), replacing the pixels.
  void blit(const Image& src, int x, int y);

 private:
  int w_, h_;
  std::vector<Color> px_;
};

}  // namespace art
