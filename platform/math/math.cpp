/*
 * Turns angles, directions and transforms into one another: degrees into quaternions, quaternions
 * back into Euler angles, and both into matrices. Rotations meet in angleAxis, which euler builds
 * on and eulerAngles undoes, while matrices are filled by trs, whose inverse gives the camera
 * view. Functions return new values and leave their inputs alone; the only state kept between
 * calls is a small per-thread sine and cosine cache in angleAxis. Degenerate input mostly ends in
 * a plain result, such as identity or 0, instead of an error.
 */
#include "platform/math/math.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace math {

float wrapAngle(float degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 on the next line.
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative such as -1e-9 rounds to exactly 360 when 360 is added, which would break the
  // half-open range.
  return a >= 360.0f ? 0.0f : a;
}

float deltaAngle(float a, float b) {
  // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340, which becomes
  // -20. Exactly 180 stays positive.
  float d = wrapAngle(b - a);
  return d > 180.0f ? d - 360.0f : d;
}

float angleBetween(Vec3 a, Vec3 b) {
  float denom = std::sqrt(a.lengthSquared() * b.lengthSquared());
  // Catches zero vectors before the division, and very short pairs too: two lengths of 1e-8
  // multiply to 1e-16.
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN, hence the
  // clamp.
  return math::acos(clamp(dot(a, b) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.normalized();
  float half = degrees * Deg2Rad * 0.5f;
  // Most turns are about one axis, the others' angles zero, and a vehicle's wheels all turn by
  // one angle in a frame: a zero's sine is that zero, sign and all, and the last angle's sine
  // and cosine are kept. Both give what the library gives, bit for bit.
  thread_local uint32_t lastHalf = 0;
  // These start as the sine and cosine of the zero bits in lastHalf, so the cache is valid from
  // the first call. Each thread has its own copy, so no lock is needed.
  thread_local float lastSin = 0, lastCos = 1;
  uint32_t bits;
  std::memcpy(&bits, &half, sizeof bits);
  float s, c;
  if (half == 0) {
    s = half;
    c = 1;
  } else if (bits == lastHalf) {
    s = lastSin;
    c = lastCos;
  } else {
    s = math::sin(half);
    c = math::cos(half);
    // The key and both results must change together, or a later hit would pair an angle with
    // another angle's sine.
    lastHalf = bits;
    lastSin = s;
    lastCos = c;
  }
  // Left-handed: a positive angle about +y turns +z towards +x, which is the right-handed
  // formula applied as is (the handedness only changes how it looks, not the algebra).
  return {n.x * s, n.y * s, n.z * s, c};
}

Quat Quat::euler(float ex, float ey, float ez) {
  // eulerAngles relies on this exact order; change one and the other must follow.
  return angleAxis(ey, Vec3::up()) * angleAxis(ex, Vec3::right()) * angleAxis(ez, Vec3::forward());
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f == Vec3::zero()) return identity();
  // Normalising matters because up need not be square to f: a tilted up gives a cross product
  // shorter than 1.
  Vec3 r = cross(up, f).normalized();
  if (r == Vec3::zero()) {
    // Up parallel to forward: pick any right that is perpendicular.
    r = cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::right(), f).normalized();
  }
  // Already unit length, since f and r are unit and perpendicular.
  Vec3 u = cross(f, r);
  // Rotation matrix columns r, u, f -> quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times the component it takes from the root, so the cases choose a
  // large one to avoid dividing by nearly 0. Turning to face -z gives a diagonal of -1, 1, -1 and
  // a trace of -1; the m11 branch then has s = 4 and yields (0, 1, 0, 0).
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation, so flipping b picks the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Near-equal rotations make sin(theta) almost 0, so blend linearly and renormalise. This also
  // keeps a dot product rounded above 1 away from acos.
  if (d > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
           a.w + (b.w - a.w) * t};
    return r.normalized();
  }
  float theta = math::acos(d);
  float s = math::sin(theta);
  float wa = math::sin((1 - t) * theta) / s, wb = math::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.normalized(), b = to.normalized();
  float d = dot(a, b);
  if (d > 0.999999f) return identity();
  // Opposite directions have a zero cross product, so any axis perpendicular to a serves for the
  // half turn; the second try covers a lying along x.
  if (d < -0.999999f) {
    Vec3 axis = cross(Vec3::right(), a);
    if (axis.lengthSquared() < 1e-6f) axis = cross(Vec3::up(), a);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = cross(a, b);
  // The cross product has length sin(angle) and w is 1 + cos(angle), which normalise to the half
  // angle's sine and cosine. At 90 degrees both are 1 and become 0.707. A zero input vector gives
  // identity.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Vec3 Quat::eulerAngles() const {
  // Rotation matrix of R = Ry * Rx * Rz; read pitch from m12 = -sin(x).
  Quat q = normalized();
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float sx = clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  // Both atan2 pairs below carry a factor cos(x), which fades out near the poles; the limit is a
  // pitch of about 89.74 degrees.
  if (std::fabs(sx) < 0.99999f) {
    ex = math::asin(sx);
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    ey = math::atan2(m02, m22);
    ez = math::atan2(m10, m11);
  } else {
    // Looking straight up or down: fold the roll into the yaw.
    ex = sx > 0 ? Pi / 2 : -Pi / 2;
    float m01 = 2 * (q.x * q.y - q.w * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    // Here only yaw minus roll (looking down) or yaw plus roll (looking up) can be recovered, so
    // that one angle is returned as yaw.
    ey = math::atan2(m01 * (sx > 0 ? 1.0f : -1.0f), m00);
    ez = 0;
  }
  // Negative angles come back wrapped: a pitch of -10 reads as 350.
  return {wrapAngle(ex * Rad2Deg), wrapAngle(ey * Rad2Deg), wrapAngle(ez * Rad2Deg)};
}

float angleBetween(Quat a, Quat b) {
  // atan2 keeps small angles exact where acos of a dot product near 1 would not.
  Quat d = a.inverse() * b;
  float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The absolute w treats d and -d alike and caps the result at 180. Scaling either quaternion
  // scales both arguments equally, so the angle does not change.
  return 2.0f * math::atan2(s, std::fabs(d.w)) * Rad2Deg;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

// Leaves out the translation column but keeps any scale, so a unit direction may come back with
// another length.
Vec3 Mat4::toWorldDirection(Vec3 d) const {
  return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
          at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
          at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::inverse() const {
  // Cofactor method: inv collects the transposed cofactors, which are then divided by the
  // determinant. It is separate from m because every entry reads the original elements.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first column, reusing cofactors already worked out.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A singular matrix, such as a trs with a zero scale, returns identity. The test is exact, so
  // nearly singular matrices still divide by a tiny number.
  if (det == 0) return r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  // Each column is the image of one axis, scaled before it is rotated.
  Vec3 rx = q * Vec3::right() * s.x, ry = q * Vec3::up() * s.y, rz = q * Vec3::forward() * s.z;
  Mat4 r;
  r.m[0] = rx.x, r.m[1] = rx.y, r.m[2] = rx.z, r.m[3] = 0;
  r.m[4] = ry.x, r.m[5] = ry.y, r.m[6] = ry.z, r.m[7] = 0;
  r.m[8] = rz.x, r.m[9] = rz.y, r.m[10] = rz.z, r.m[11] = 0;
  r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
  return r;
}

Mat4 Mat4::perspective(float fov, float aspect, float n, float f) {
  float t = 1.0f / math::tan(fov * Deg2Rad * 0.5f);
  Mat4 r;
  // Mat4 starts as identity, and the 1 left in the corner would be added to w.
  for (float& v : r.m) v = 0;
  // View space looks along +z; clip space keeps OpenGL's [-1, 1] depth.
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  r.at(2, 2) = (f + n) / (f - n);
  r.at(2, 3) = -2.0f * f * n / (f - n);
  // Copies view z into w, so the later divide shrinks distant things. With n = 1 and f = 3 the
  // depth row is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
  r.at(3, 2) = 1.0f;
  return r;
}

Mat4 Mat4::orthographic(float l, float rt, float b, float t, float n, float f) {
  // Keeps identity's last row, so w stays 1 and depth does not affect size. With l = 0 and rt =
  // 800, x = 0 maps to -1 and x = 800 to 1.
  Mat4 r;
  r.at(0, 0) = 2 / (rt - l);
  r.at(1, 1) = 2 / (t - b);
  r.at(2, 2) = 2 / (f - n);
  r.at(0, 3) = -(rt + l) / (rt - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

Mat4 Mat4::view(Vec3 eye, Quat r) {
  // The camera's own placement maps view space to world space; inverting it puts eye at the origin
  // looking along +z, as perspective expects.
  return trs(eye, r, Vec3::one()).inverse();
}

}  // namespace math
