/*
 * Builds pictures in floating point and writes them as PNG files. Shapes arrive as distance fields
 * in a Plane, coverage() turns them into masks, and the mask helpers return new planes without
 * changing their inputs. Image::paint() then pushes a Paint, a function from position to straight
 * colour, through a mask into premultiplied pixels. Image keeps its pixels premultiplied
 * throughout, so recolor() and savePng() divide by alpha before they work on colour. Values are
 * rounded to 8 bits only in savePng().
 */
#include "tools/art/canvas.hpp"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/art/noise.hpp"

namespace art {

namespace {

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Gaussian taps for sigma, normalised to sum 1; index 0 is the centre.
std::vector<float> gaussianTaps(float sigma) {
  // Three sigmas on each side hold nearly the whole bell, so sigma 2.5 gives radius 8 and 9 stored
  // taps. Sigma must be above zero because it divides below; blur() returns early otherwise.
  const int radius = std::max(1, static_cast<int>(std::ceil(sigma * 3.0f)));
  std::vector<float> taps(radius + 1);
  float sum = 0;
  for (int i = 0; i <= radius; ++i) {
    taps[i] = std::exp(-0.5f * (i * i) / (sigma * sigma));
    // Only one half of the symmetric kernel is stored, so every tap but the centre counts twice in
    // the sum.
    sum += i == 0 ? taps[i] : 2 * taps[i];
  }
  for (float& t : taps) t /= sum;
  return taps;
}

// The % operator keeps the sign of i, hence the second step: for n = 8, index -1 gives -1 + 8 = 7.
int wrapIndex(int i, int n) {
  return ((i % n) + n) % n;
}

}  // namespace

Color hex(uint32_t rgb, float a) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}

Color mix(const Color& x, const Color& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}

Color shade(const Color& c, float f) {
  return {clamp01(c.r * f), clamp01(c.g * f), clamp01(c.b * f), c.a};
}

Color withAlpha(const Color& c, float a) {
  return {c.r, c.g, c.b, a};
}

Color desaturate(const Color& c, float keep) {
  const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return mix({y, y, y, c.a}, c, keep);
}

Plane::Plane(int w, int h, float fill) : w_(w), h_(h), v_(static_cast<size_t>(w) * h, fill) {}

float Plane::sample(float x, float y) const {
  // Pixel centres sit at +0.5, so x = 0.5 lands exactly on column 0. Clamping first keeps fx
  // non-negative, which makes the integer cast below a floor.
  const float fx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(w_ - 1));
  const float fy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(h_ - 1));
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const int x1 = std::min(x0 + 1, w_ - 1), y1 = std::min(y0 + 1, h_ - 1);
  const float tx = fx - x0, ty = fy - y0;
  const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
  const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
  return top + (bottom - top) * ty;
}

Plane coverage(const Plane& sdf, float grow) {
  Plane out(sdf.width(), sdf.height());
  for (size_t i = 0; i < sdf.values().size(); ++i) {
    // The edge ramp is one pixel wide: distance -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0. With
    // grow = 4 the half-covered point moves out to distance 4.
    out.values()[i] = clamp01(0.5f - (sdf.values()[i] - grow));
  }
  return out;
}

namespace {
// The loop runs over a's values and reads b at the same index, so both planes must have the same
// dimensions.
template <typename F>
Plane combine(const Plane& a, const Plane& b, F f) {
  Plane out(a.width(), a.height());
  for (size_t i = 0; i < a.values().size(); ++i) out.values()[i] = f(a.values()[i], b.values()[i]);
  return out;
}
}  // namespace

Plane multiply(const Plane& a, const Plane& b) {
  return combine(a, b, [](float x, float y) { return x * y; });
}
Plane maxOf(const Plane& a, const Plane& b) {
  return combine(a, b, [](float x, float y) { return std::max(x, y); });
}
Plane subtract(const Plane& a, const Plane& b) {
  return combine(a, b, [](float x, float y) { return x * (1.0f - y); });
}

// A two-dimensional Gaussian splits into a horizontal and a vertical pass, so each pixel costs two
// rows of taps instead of a square of them. The second pass must read the finished tmp, not p.
Plane blur(const Plane& p, float sigma, bool wrap) {
  if (sigma <= 0.0f) return p;
  const auto taps = gaussianTaps(sigma);
  const int r = static_cast<int>(taps.size()) - 1;
  const int w = p.width(), h = p.height();
  auto fetch = [&](int i, int n) { return wrap ? wrapIndex(i, n) : std::clamp(i, 0, n - 1); };
  Plane tmp(w, h), out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float s = taps[0] * p.at(x, y);
      for (int k = 1; k <= r; ++k)
        s += taps[k] * (p.at(fetch(x - k, w), y) + p.at(fetch(x + k, w), y));
      tmp.at(x, y) = s;
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float s = taps[0] * tmp.at(x, y);
      for (int k = 1; k <= r; ++k) {
        s += taps[k] * (tmp.at(x, fetch(y - k, h)) + tmp.at(x, fetch(y + k, h)));
      }
      out.at(x, y) = s;
    }
  }
  return out;
}

Plane shift(const Plane& p, float dx, float dy, bool wrap) {
  const int w = p.width(), h = p.height();
  Plane out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Works backwards from each target pixel to its source position, so no target is left with a
      // hole.
      float sx = x - dx, sy = y - dy;
      if (wrap) {
        // fmod keeps the sign, so a width is added and the remainder taken again: for w = 64, -3
        // becomes 61, while 5 becomes 69 and then 5.
        sx = std::fmod(std::fmod(sx, static_cast<float>(w)) + w, static_cast<float>(w));
        sy = std::fmod(std::fmod(sy, static_cast<float>(h)) + h, static_cast<float>(h));
      } else if (sx < -1 || sy < -1 || sx > w || sy > h) {
        continue;
      }
      const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      const float tx = sx - x0, ty = sy - y0;
      auto get = [&](int xi, int yi) {
        if (wrap) return p.at(wrapIndex(xi, w), wrapIndex(yi, h));
        // Outside the plane counts as zero, so a shifted mask fades out at its old border instead
        // of smearing its edge value.
        if (xi < 0 || yi < 0 || xi >= w || yi >= h) return 0.0f;
        return p.at(xi, yi);
      };
      const float top = get(x0, y0) + (get(x0 + 1, y0) - get(x0, y0)) * tx;
      const float bottom = get(x0, y0 + 1) + (get(x0 + 1, y0 + 1) - get(x0, y0 + 1)) * tx;
      out.at(x, y) = top + (bottom - top) * ty;
    }
  }
  return out;
}

Plane scaled(const Plane& p, float f) {
  Plane out(p.width(), p.height());
  for (size_t i = 0; i < p.values().size(); ++i) out.values()[i] = clamp01(p.values()[i] * f);
  return out;
}

Paint solid(Color c) {
  return [c](float, float) { return c; };
}

Paint linear(float x0, float y0, Color c0, float x1, float y1, Color c1) {
  return linearStops(x0, y0, x1, y1, {{0.0f, c0}, {1.0f, c1}});
}

// Stops must be non-empty and in ascending order. With stops at 0, 0.35 and 0.75, t = 0.55 falls
// in the last span and blends halfway. Two stops at one position make a hard step.
Color stopsAt(const std::vector<std::pair<float, Color>>& stops, float t) {
  if (t <= stops.front().first) return stops.front().second;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].first) {
      const float span = stops[i].first - stops[i - 1].first;
      return mix(stops[i - 1].second, stops[i].second,
                 span > 0 ? (t - stops[i - 1].first) / span : 1);
    }
  }
  return stops.back().second;
}

Paint linearStops(float x0, float y0, float x1, float y1,
                  std::vector<std::pair<float, Color>> stops) {
  const float dx = x1 - x0, dy = y1 - y0;
  // The lower bound avoids a division by zero when both end points coincide; t is then 0
  // everywhere.
  const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
  // Captures by value, because the returned paint outlives this call and its parameters.
  return [=](float x, float y) {
    const float t = ((x - x0) * dx + (y - y0) * dy) / len2;
    return stopsAt(stops, t);
  };
}

// r divides the distance, so it must be above zero. Beyond r the colour stays c1.
Paint radial(float cx, float cy, float r, Color c0, Color c1) {
  return [=](float x, float y) {
    const float t = clamp01(std::hypot(x - cx, y - cy) / r);
    return mix(c0, c1, t);
  };
}

Image::Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Color{0, 0, 0, 0}) {}

void Image::paint(const Plane& mask, const Paint& p, Blend mode) {
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      // The mask is read at the image's own coordinates, so it must be at least as large as the
      // image.
      const float m = mask.at(x, y);
      if (m <= 0.0f) continue;
      const Color c = p(x + 0.5f, y + 0.5f);
      const float a = clamp01(c.a * m);
      Color& d = at(x, y);
      switch (mode) {
        // Half-transparent white over opaque black gives 0.5 + 0 * 0.5 = 0.5 in each colour and
        // 0.5 + 1 * 0.5 = 1 in alpha.
        case Blend::Over:
          d = {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a),
               a + d.a * (1 - a)};
          break;
        case Blend::Add:
          // Light adds colour and makes the pixel as opaque as the light is strong.
          d = {d.r + c.r * a, d.g + c.g * a, d.b + c.b * a, std::min(1.0f, d.a + a)};
          break;
      }
    }
  }
}

void Image::fill(const Paint& p) {
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      const Color c = p(x + 0.5f, y + 0.5f);
      // Replaces the pixel and premultiplies it; nothing painted before shows through, even where
      // the paint is translucent.
      at(x, y) = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    }
  }
}

void Image::recolor(const std::function<Color(Color)>& f) {
  for (Color& p : px_) {
    // Skipping empty pixels avoids dividing by zero alpha. The alpha returned by f is ignored.
    if (p.a <= 0) continue;
    Color straight{p.r / p.a, p.g / p.a, p.b / p.a, p.a};
    Color c = f(straight);
    p = {clamp01(c.r) * p.a, clamp01(c.g) * p.a, clamp01(c.b) * p.a, p.a};
  }
}

void Image::blit(const Image& src, int x, int y) {
  for (int j = 0; j < src.h_; ++j) {
    for (int i = 0; i < src.w_; ++i) {
      // Parts of src that fall outside this image are clipped, so x and y may be negative.
      if (x + i >= 0 && y + j >= 0 && x + i < w_ && y + j < h_) at(x + i, y + j) = src.at(i, j);
    }
  }
}

void Image::savePng(const std::string& path) const {
  const size_t n = px_.size();
  std::vector<float> r(n), g(n), b(n);
  std::vector<uint8_t> a8(n);
  std::vector<bool> known(n);
  for (size_t i = 0; i < n; ++i) {
    const Color& p = px_[i];
    // A small fixed dither keeps long gradients free of bands.
    const float dither = (hash01(static_cast<uint32_t>(i), 0x5eedu) - 0.5f) / 255.0f;
    a8[i] = static_cast<uint8_t>(std::lround(clamp01(p.a) * 255.0f));
    // Tests the rounded alpha, so a pixel too faint to reach 1 of 255 counts as transparent and
    // takes its colour from its neighbours.
    known[i] = a8[i] > 0;
    if (known[i]) {
      r[i] = clamp01(p.r / p.a + dither);
      g[i] = clamp01(p.g / p.a + dither);
      b[i] = clamp01(p.b / p.a + dither);
    }
  }
  // Bleed visible colours outwards into the transparent pixels, ring by ring.
  bool any = std::any_of(known.begin(), known.end(), [](bool k) { return k; });
  // Each pass reaches one pixel further, diagonals included, up to 64 pixels. A picture with no
  // visible pixel skips the loop.
  for (int pass = 0; any && pass < 64; ++pass) {
    std::vector<size_t> grown;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const size_t i = static_cast<size_t>(y) * w_ + x;
        if (known[i]) continue;
        float sr = 0, sg = 0, sb = 0;
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
            const size_t j = static_cast<size_t>(ny) * w_ + nx;
            if (!known[j]) continue;
            sr += r[j];
            sg += g[j];
            sb += b[j];
            ++count;
          }
        }
        if (count > 0) {
          r[i] = sr / count;
          g[i] = sg / count;
          b[i] = sb / count;
          grown.push_back(i);
        }
      }
    }
    if (grown.empty()) break;
    // New pixels become sources only after the full scan. Marking them at once would let colour
    // run right and down within a single pass.
    for (size_t i : grown) known[i] = true;
  }
  std::vector<uint8_t> out(n * 4);
  for (size_t i = 0; i < n; ++i) {
    // Pixels beyond the reach of the passes are written black; alpha comes from a8, so the
    // bleeding never makes anything visible.
    const bool k = known[i];
    out[i * 4 + 0] = static_cast<uint8_t>(std::lround((k ? r[i] : 0.0f) * 255.0f));
    out[i * 4 + 1] = static_cast<uint8_t>(std::lround((k ? g[i] : 0.0f) * 255.0f));
    out[i * 4 + 2] = static_cast<uint8_t>(std::lround((k ? b[i] : 0.0f) * 255.0f));
    out[i * 4 + 3] = a8[i];
  }
  if (!stbi_write_png(path.c_str(), w_, h_, 4, out.data(), w_ * 4)) {
    throw std::runtime_error(path + ": cannot write the PNG file");
  }
}

}  // namespace art
