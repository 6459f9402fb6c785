#pragma once
// platform/math: the numbers every other folder shares, with no engine behind them: this header
// and the damped approach (damped_approach.hpp) that eases values towards targets.
//
// Vectors, quaternions and matrices in the game's frame: x right, y up, z forward (left-handed),
// angles in degrees. A heading h points along (sin h, 0, cos h); a growing yaw turns right.

#include <cmath>
#include <cstdint>

namespace math {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
// Vectors closer than this are equal; vectors shorter than this normalise to zero.
inline constexpr float Epsilon = 0.00001f;

// Clamps v into [lo, hi].
inline float clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
// Clamps v into [0, 1].
inline float clamp01(float v) {
  return clamp(v, 0.0f, 1.0f);
}
// Linear blend from a to b, t clamped to [0, 1].
inline float lerp(float a, float b, float t) {
  return a + (b - a) * clamp01(t);
}
// Trigonometry on floats, in radians, with the same result on every platform: the C libraries'
// float forms (sinf, ...) differ in the last bit between glibc and the browser's libc, which
// makes races drift apart; their double forms round to the same float.
inline float sin(float radians) {
  return static_cast<float>(std::sin(static_cast<double>(radians)));
}
inline float cos(float radians) {
  return static_cast<float>(std::cos(static_cast<double>(radians)));
}
inline float tan(float radians) {
  return static_cast<float>(std::tan(static_cast<double>(radians)));
}
// Arc sine and cosine of v in [-1, 1], in radians.
inline float asin(float v) {
  return static_cast<float>(std::asin(static_cast<double>(v)));
}
inline float acos(float v) {
  return static_cast<float>(std::acos(static_cast<double>(v)));
}
// Angle of the point (x, y) from the +x axis, in radians, in [-pi, pi].
inline float atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
// Wraps an angle in degrees into [0, 360).
float wrapAngle(float degrees);
// Shortest signed difference from angle a to angle b, in (-180, 180].
float deltaAngle(float a, float b);

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  Vec3& operator*=(float s) { return *this = *this * s; }
  // Exact component equality; use approxEqual for the game's tolerance.
  constexpr bool operator==(const Vec3&) const = default;

  // Euclidean length.
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  // Squared length.
  constexpr float lengthSquared() const { return x * x + y * y + z * z; }
  // Unit vector in the same direction; zero when the length is Epsilon or less.
  Vec3 normalized() const {
    // Unit axes (the usual rotation axes) come back as they are, as dividing by a length of
    // exactly 1 would give them.
    if (lengthSquared() == 1.0f) return *this;
    float len = length();
    if (len <= Epsilon) return zero();
    return *this / len;
  }

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
};

inline constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}
// Dot product.
inline constexpr float dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Cross product in the left-handed frame: cross(right, up) = forward.
inline constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component-wise product.
inline constexpr Vec3 scale(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// Distance between two points.
inline float distance(Vec3 a, Vec3 b) {
  return (a - b).length();
}
// True when a and b are closer than Epsilon.
inline bool approxEqual(Vec3 a, Vec3 b) {
  return (a - b).lengthSquared() < Epsilon * Epsilon;
}
// Unsigned angle between two directions in degrees, in [0, 180]; 0 when either is zero.
float angleBetween(Vec3 a, Vec3 b);
// Linear blend from a to b, t clamped to [0, 1].
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * clamp01(t);
}
// Unit direction of heading h degrees in the ground plane: (sin h, 0, cos h).
inline Vec3 headingDirection(float degrees) {
  return {math::sin(degrees * Deg2Rad), 0.0f, math::cos(degrees * Deg2Rad)};
}

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

// RGBA colour, components in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Component-wise product: a colour tinted by another (alpha multiplies opacity).
inline constexpr Color operator*(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Screen rectangle in pixels from the top-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // True when the point lies inside (left and top edges included).
  constexpr bool contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  // Composition: (a * b) rotates by b first, then by a.
  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Rotates a vector.
  Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat identity() { return {}; }
  // Rotation of `degrees` about `axis` (any length > 0), clockwise looking along the axis.
  static Quat angleAxis(float degrees, Vec3 axis);
  // Rolls about z first, then pitches about x, then yaws about y (degrees).
  static Quat euler(float x, float y, float z);
  static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible;
  // identity when forward is zero.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  // Spherical interpolation along the shortest arc, t clamped to [0, 1].
  static Quat slerp(Quat a, Quat b, float t);
  // Rotation taking direction `from` onto direction `to`.
  static Quat fromToRotation(Vec3 from, Vec3 to);

  // Euler angles (x, y, z) that build this rotation with `euler`, each in [0, 360).
  Vec3 eulerAngles() const;
  // The inverse rotation.
  Quat inverse() const { return {-x, -y, -z, w}; }
  // Unit-length copy.
  Quat normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return identity();
    return {x / len, y / len, z / len, w / len};
  }
};

// Angle in degrees between two rotations, in [0, 180].
float angleBetween(Quat a, Quat b);

// Column-major 4x4 matrix (m[column * 4 + row]) as OpenGL expects it.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  Mat4 operator*(const Mat4& o) const;
  // Transforms a point (w = 1).
  Vec3 transformPoint(Vec3 p) const {
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    Vec3 r{at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
           at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
           at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    return (w != 1.0f && w != 0.0f) ? r / w : r;
  }
  // Transforms a direction (w = 0).
  Vec3 toWorldDirection(Vec3 d) const;
  // Inverse of a general invertible matrix.
  Mat4 inverse() const;
  // Element at row r, column c.
  float& at(int r, int c) { return m[c * 4 + r]; }
  float at(int r, int c) const { return m[c * 4 + r]; }

  static Mat4 identity() { return {}; }
  // Translation, then rotation, then scale applied to a point: T * R * S.
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  // Left-handed perspective projection to OpenGL clip space; fov is vertical, in degrees.
  static Mat4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
  // Orthographic projection to OpenGL clip space.
  static Mat4 orthographic(float left, float right, float bottom, float top, float nearPlane,
                           float farPlane);
  // View matrix of a camera at `eye` with rotation `r` (looking along r * forward).
  static Mat4 view(Vec3 eye, Quat r);
};

}  // namespace math
