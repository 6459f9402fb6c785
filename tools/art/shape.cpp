/*
 * Flattens paths into closed polygons and turns them into signed distance fields sampled at pixel
 * centres, negative inside. PathBuilder gathers points and hands finished contours to a Shape,
 * which can be transformed or merged before shapeField rasterises it. Simple figures can skip the
 * polygons: fieldOf samples a distance function directly. Either way the result is a Plane, which
 * the functions at the end combine value by value.
 */
#include "tools/art/shape.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace art {

namespace {
constexpr float Pi = 3.14159265358979f;
// Line pieces per flattened curve: smooth at the sizes these pictures use.
constexpr int CurveSteps = 16;
}  // namespace

Affine translation(float x, float y) {
  return {1, 0, 0, 1, x, y};
}
Affine scaling(float sx, float sy) {
  return {sx, 0, 0, sy, 0, 0};
}
Affine rotation(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {c, -s, s, c, 0, 0};
}
// The minus sign comes from y pointing down: with k = 0.2 a point at y = -10 moves 2 pixels right.
Affine slant(float k) {
  return {1, -k, 0, 1, 0, 0};
}

Shape& Shape::transform(const Affine& t) {
  for (auto& c : contours) {
    for (auto& p : c) p = t.apply(p);
  }
  return *this;
}

// Contours are added, not merged. Under the non-zero rule an overlapping contour of opposite
// direction cancels the winding and leaves a hole.
Shape& Shape::append(const Shape& other) {
  contours.insert(contours.end(), other.contours.begin(), other.contours.end());
  return *this;
}

Bounds Shape::bounds() const {
  Bounds b{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
           std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (const auto& c : contours) {
    for (const auto& p : c) {
      b.x0 = std::min(b.x0, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.x1 = std::max(b.x1, p.x);
      b.y1 = std::max(b.y1, p.y);
    }
  }
  // Without contours the sentinel extremes would remain, so an empty shape gets a zero box
  // instead.
  if (contours.empty()) b = {};
  return b;
}

// Finishes the contour in progress first, so one builder can collect several contours without
// explicit close calls.
PathBuilder& PathBuilder::moveTo(Vec2 p) {
  close();
  current_.push_back(p);
  return *this;
}

PathBuilder& PathBuilder::lineTo(Vec2 p) {
  current_.push_back(p);
  return *this;
}

// Needs a current point as the curve's start, so a moveTo must come first, also after close, which
// empties the point list.
PathBuilder& PathBuilder::quadTo(Vec2 c, Vec2 p) {
  const Vec2 s = current_.back();
  // Starts at 1 because the start point is already stored; the last step has t = 1 and lands on p.
  for (int i = 1; i <= CurveSteps; ++i) {
    const float t = static_cast<float>(i) / CurveSteps, u = 1 - t;
    current_.push_back(s * (u * u) + c * (2 * u * t) + p * (t * t));
  }
  return *this;
}

PathBuilder& PathBuilder::cubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
  const Vec2 s = current_.back();
  for (int i = 1; i <= CurveSteps; ++i) {
    const float t = static_cast<float>(i) / CurveSteps, u = 1 - t;
    current_.push_back(s * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) +
                       p * (t * t * t));
  }
  return *this;
}

PathBuilder& PathBuilder::close() {
  // Fewer than three points enclose no area and are dropped. The first point isn't repeated, since
  // shapeField joins the last point back to it.
  if (current_.size() >= 3) shape_.contours.push_back(current_);
  current_.clear();
  return *this;
}

Shape PathBuilder::build() {
  close();
  return shape_;
}

Shape polygon(std::vector<Vec2> points) {
  Shape s;
  s.contours.push_back(std::move(points));
  return s;
}

Shape star(Vec2 c, float outer, float inner, int n, float rot) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 2 * n; ++i) {
    // Outer and inner points alternate half a tip apart: for n = 5 the step is 36 degrees.
    const float a = rot - Pi / 2 + Pi * i / n;
    const float r = i % 2 == 0 ? outer : inner;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return polygon(pts);
}

Plane shapeField(int w, int h, const Shape& s, float maxDist) {
  // Squared distances, capped at maxDist squared, so pixels far from every edge end up at plus or
  // minus maxDist.
  Plane d2(w, h, maxDist * maxDist);
  std::vector<std::vector<std::pair<float, int>>> rows(h);
  for (const auto& c : s.contours) {
    for (size_t i = 0; i < c.size(); ++i) {
      const Vec2 p = c[i], q = c[(i + 1) % c.size()];
      // Distance to the segment for the pixels near it.
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min(p.x, q.x) - maxDist)));
      const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(p.x, q.x) + maxDist)));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min(p.y, q.y) - maxDist)));
      const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(p.y, q.y) + maxDist)));
      const Vec2 e = q - p;
      // The floor keeps a zero-length edge from dividing by zero; t is then 0 and the distance is
      // to p.
      const float len2 = std::max(e.x * e.x + e.y * e.y, 1e-12f);
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const Vec2 v{x + 0.5f - p.x, y + 0.5f - p.y};
          const float t = std::clamp((v.x * e.x + v.y * e.y) / len2, 0.0f, 1.0f);
          const float dx = v.x - e.x * t, dy = v.y - e.y * t;
          float& cell = d2.at(x, y);
          cell = std::min(cell, dx * dx + dy * dy);
        }
      }
      // Crossings of the pixel-centre scanlines, with the winding direction.
      if (p.y == q.y) continue;
      const float ylo = std::min(p.y, q.y), yhi = std::max(p.y, q.y);
      // Half-open range, so a vertex lying on a pixel centre counts for one of two edges that
      // continue through it. An edge from y = 0.5 to 2.5 covers rows 0 and 1, and row 2 is left to
      // the next edge.
      const int r0 = std::max(0, static_cast<int>(std::ceil(ylo - 0.5f)));
      const int r1 = std::min(h - 1, static_cast<int>(std::ceil(yhi - 0.5f)) - 1);
      for (int y = r0; y <= r1; ++y) {
        const float yc = y + 0.5f;
        const float x = p.x + (yc - p.y) / (q.y - p.y) * (q.x - p.x);
        rows[y].push_back({x, q.y > p.y ? 1 : -1});
      }
    }
  }
  Plane out(w, h);
  for (int y = 0; y < h; ++y) {
    auto& xs = rows[y];
    std::sort(xs.begin(), xs.end());
    size_t k = 0;
    // Sums the directions of the crossings left of the pixel centre. As they are sorted, k only
    // moves forward along the row.
    int winding = 0;
    for (int x = 0; x < w; ++x) {
      while (k < xs.size() && xs[k].first < x + 0.5f) winding += xs[k++].second;
      const float d = std::sqrt(d2.at(x, y));
      out.at(x, y) = winding != 0 ? -d : d;
    }
  }
  return out;
}

Plane fieldOf(int w, int h, const std::function<float(Vec2)>& sdf) {
  Plane out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out.at(x, y) = sdf({x + 0.5f, y + 0.5f});
  }
  return out;
}

float sdCircle(Vec2 p, Vec2 c, float r) {
  return std::hypot(p.x - c.x, p.y - c.y) - r;
}

float sdRoundBox(Vec2 p, Vec2 c, float hw, float hh, float r) {
  // Measures from a box shrunk by r, and subtracting r at the end rounds the corners. With hw =
  // 10, hh = 5, r = 2, a point 13 right of the centre gives qx = 5, qy = -3 and distance 3.
  const float qx = std::abs(p.x - c.x) - hw + r, qy = std::abs(p.y - c.y) - hh + r;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float sdSegment(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = p - a, ba = b - a;
  const float t = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
  return std::hypot(pa.x - ba.x * t, pa.y - ba.y * t) - r;
}

namespace {
// Takes its size from a and pairs values by index, so b must have the same dimensions.
template <typename F>
Plane zip(const Plane& a, const Plane& b, F f) {
  Plane out(a.width(), a.height());
  for (size_t i = 0; i < a.values().size(); ++i) out.values()[i] = f(a.values()[i], b.values()[i]);
  return out;
}
}  // namespace

Plane unite(const Plane& a, const Plane& b) {
  return zip(a, b, [](float x, float y) { return std::min(x, y); });
}
Plane intersect(const Plane& a, const Plane& b) {
  return zip(a, b, [](float x, float y) { return std::max(x, y); });
}
Plane cut(const Plane& a, const Plane& b) {
  // Negating b swaps its inside and outside: 3 deep in a and 2 deep in b gives max(-3, 2) = 2,
  // outside.
  return zip(a, b, [](float x, float y) { return std::max(x, -y); });
}
// Lowering every value moves the zero outline outwards by d; a negative d shrinks the figure.
Plane grown(const Plane& a, float d) {
  Plane out(a.width(), a.height());
  for (size_t i = 0; i < a.values().size(); ++i) out.values()[i] = a.values()[i] - d;
  return out;
}

}  // namespace art
