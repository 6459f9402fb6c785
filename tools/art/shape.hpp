// Vector shapes (closed polygons flattened from paths) and signed distance fields over a picture.
#pragma once

#include <functional>
#include <vector>

#include "tools/art/canvas.hpp"

namespace art {

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s) {
  return {a.x * s, a.y * s};
}

// x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
};
Affine translation(float x, float y);
Affine scaling(float sx, float sy);
// Rotation by angle radians about the origin (y down, so positive turns clockwise on screen).
Affine rotation(float angle);
// Leans shapes right by k pixels per pixel upwards, for italic speed lettering.
Affine slant(float k);

struct Bounds {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  Vec2 centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

// Closed polygons filled by the non-zero winding rule.
struct Shape {
  std::vector<std::vector<Vec2>> contours;
  Shape& transform(const Affine& t);
  Shape& append(const Shape& other);
  Bounds bounds() const;
};

// Builds a shape from path commands; curves are flattened finely enough for pictures.
class PathBuilder {
 public:
  PathBuilder& moveTo(Vec2 p);
  PathBuilder& lineTo(Vec2 p);
  PathBuilder& quadTo(Vec2 c, Vec2 p);
  PathBuilder& cubicTo(Vec2 c1, Vec2 c2, Vec2 p);
  PathBuilder& close();
  Shape build();

 private:
  Shape shape_;
  std::vector<Vec2> current_;
};

Shape polygon(std::vector<Vec2> points);
// Star with n points, outer and inner radius, first point at angle rot (radians, 0 = up).
Shape star(Vec2 c, float outer, float inner, int n, float rot = 0);

// Signed distance (pixels, negative inside) of a shape, exact up to maxDist from its outline.
Plane shapeField(int w, int h, const Shape& s, float maxDist = 32.0f);
// Field from an analytic distance function of the pixel centre.
Plane fieldOf(int w, int h, const std::function<float(Vec2)>& sdf);

// Analytic distances, for use with fieldOf.
float sdCircle(Vec2 p, Vec2 c, float r);
// Box centred at c with half sizes (hw, hh) and corner radius r.
float sdRoundBox(Vec2 p, Vec2 c, float hw, float hh, float r);
// Capsule around the segment a..b with radius r.
float sdSegment(Vec2 p, Vec2 a, Vec2 b, float r);

// Field combinations: union, intersection, a without b, grown outwards by d.
Plane unite(const Plane& a, const Plane& b);
Plane intersect(const Plane& a, const Plane& b);
Plane cut(const Plane& a, const Plane& b);
Plane grown(const Plane& a, float d);

}  // namespace art
