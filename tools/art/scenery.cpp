// Track and scenery textures: road, grass, kerbs, sky, trees, the start arch, skid marks and
// small effect sprites. Textures meant to repeat tile exactly at their edges.
#include <algorithm>
#include <cmath>

#include "tools/art/icons.hpp"
#include "tools/art/noise.hpp"
#include "tools/art/pieces.hpp"
#include "tools/art/studio.hpp"
#include "tools/art/style.hpp"

namespace art {

namespace {

// Paints the track, scenery and effect pictures and hands each finished image to Studio::save
// under a short name with a description. Ground textures such as asphalt and grass compute their
// colour per pixel from noise, while objects such as the tree and the arch are built as distance
// fields, negative inside the shape, which coverage turns into masks. The masks are painted from
// back to front, so the order of the paint calls decides what hides what. makeScenery runs the
// makers one after another; they share only the Studio, and random details come from seeds fixed
// in the code.
constexpr float Pi = 3.14159265358979f;

// Eased step from 0 at e0 to 1 at e1, flat at both ends so that blended colours show no hard line.
// For smooth(0.3, 0.7, 0.4), t is 0.25 and the result about 0.16. e0 and e1 must differ, because
// their difference is the divisor.
float smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Anti-aliased band |x - centre| < halfWidth, for lines along v.
float band(float x, float centre, float halfWidth) {
  // The added half centres a one pixel ramp on the border. With centre 26 and half width 7 the
  // result is 1 at 32.5, 0.5 at 33 and 0 at 33.5.
  return std::clamp(halfWidth - std::abs(x - centre) + 0.5f, 0.0f, 1.0f);
}

void makeAsphalt(Studio& studio) {
  const int s = 512;
  Image img(s, s);
  img.fill([&](float x, float y) {
    // Periods in lattice cells keep the noise seamless across the tile edges.
    const float coarse = fbm(x / 64, y / 64, 4, 11, 8, 8);
    // A noise layer repeats at the tile edge when cell size times period equals the image size: 64
    // x 8 for the coarse layer and 2 x 256 here both give 512. Change a divisor and its period
    // together, or a seam appears.
    const float fine = valueNoise(x / 2, y / 2, 12, 256, 256);
    const float grit = hash2(static_cast<int>(x), static_cast<int>(y), 13);
    float v = 0.27f + 0.08f * (coarse - 0.5f) + 0.05f * (fine - 0.5f);
    if (grit > 0.985f) v += 0.12f;  // light stone chips
    if (grit < 0.02f) v -= 0.06f;   // dark pores
    // Two darker racing lines worn in by tyres.
    const float worn = std::exp(-std::pow((x - s * 0.3f) / 36, 2.0f)) +
                       std::exp(-std::pow((x - s * 0.7f) / 36, 2.0f));
    // The coarse noise breaks the racing lines up: in the middle of a line the full 0.02 is taken
    // off where the noise is 0.4 or more, half of it at 0.2 and nothing at 0.
    v -= 0.02f * worn * smooth(0.3f, 0.7f, coarse + 0.3f);
    return Color{v, v * 1.01f, v * 1.05f, 1};
  });
  // Lane marks along v: solid edge lines and a centre dash of half the tile.
  Plane marks(s, s);
  for (int y = 0; y < s; ++y) {
    for (int x = 0; x < s; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      float m = std::max(band(px, 26, 7), band(px, s - 26.0f, 7));
      // The smaller of the distances to both ends limits the dash along v. It runs from 64 to 320,
      // which is 256 of the 512 rows, so repeated tiles show dashes and gaps of equal length.
      const float dash =
          band(px, s / 2.0f, 6) * std::clamp(std::min(py - 64, 320 - py) + 0.5f, 0.0f, 1.0f);
      m = std::max(m, dash);
      // Paint worn by traffic.
      const float wear = fbm(px / 16, py / 16, 3, 14, 32, 32);
      // Wear leaves at least 75 percent of the paint, so the lines stay readable on the worst
      // patches.
      marks.at(x, y) = m * (0.75f + 0.25f * smooth(0.35f, 0.6f, wear));
    }
  }
  img.paint(marks, hex(0xf2f2ea));
  studio.save(img, "asphalt",
              "road surface, tiles both ways; across u: white edge lines at both "
              "sides and a centre dash (half the tile long) along v");
}

void makeGrass(Studio& studio) {
  const int s = 512;
  Image img(s, s);
  img.fill([&](float x, float y) {
    const float patch = fbm(x / 128, y / 128, 4, 21, 4, 4);
    // Both layers repeat after 512 pixels: 128 x 4 for the dry patches and 8 x 64 for the tufts.
    const float tuft = fbm(x / 8, y / 8, 3, 22, 64, 64);
    const Color dry = hex(0x7fa83a), lush = hex(0x2f8a2a), dark = hex(0x1f6420);
    Color c = mix(lush, dry, smooth(0.45f, 0.75f, patch));
    c = mix(c, dark, 0.5f * smooth(0.45f, 0.8f, tuft));
    return c;
  });
  // Short blades scattered over the tile, drawn wrapped at the edges.
  Rng rng(23);
  for (int i = 0; i < 5000; ++i) {
    // The random values of a blade are drawn before the wrap loops, so its nine copies are
    // identical. Adding or reordering a draw changes the blades that follow, since they share one
    // sequence.
    const float bx = rng.range(0, s), by = rng.range(0, s);
    // y grows downwards, so -Pi / 2 points a blade up the picture, leaning by up to 0.6 radians
    // either way.
    const float a = rng.range(-0.6f, 0.6f) - Pi / 2;
    const float len = rng.range(5, 11);
    const float lightness = rng.range(0.75f, 1.35f);
    const Color col = shade(i % 3 ? hex(0x4caf3a) : hex(0x8cc751), lightness);
    const Vec2 dir{std::cos(a), std::sin(a)};
    // The copies are shifted by whole tiles. A blade that starts at y = 3 and rises 10 pixels
    // leaves through the top, and its copy at oy = 1 supplies the missing tip at the bottom.
    for (int oy = -1; oy <= 1; ++oy) {
      for (int ox = -1; ox <= 1; ++ox) {
        const Vec2 p0{bx + ox * s, by + oy * s};
        const Vec2 p1 = p0 + dir * len;
        // Visiting just the box round the blade keeps 5000 blades times nine copies affordable.
        // The margin of 2 covers the radius of 0.7 plus the half pixel of soft edge. A copy wholly
        // off the image gives an empty loop.
        const int x0 = static_cast<int>(std::floor(std::min(p0.x, p1.x) - 2));
        const int x1 = static_cast<int>(std::ceil(std::max(p0.x, p1.x) + 2));
        const int y0 = static_cast<int>(std::floor(std::min(p0.y, p1.y) - 2));
        const int y1 = static_cast<int>(std::ceil(std::max(p0.y, p1.y) + 2));
        for (int y = std::max(0, y0); y <= std::min(s - 1, y1); ++y) {
          for (int x = std::max(0, x0); x <= std::min(s - 1, x1); ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            const float d = sdSegment(p, p0, p1, 0.7f);
            const float cov = std::clamp(0.5f - d, 0.0f, 1.0f) * 0.55f;
            if (cov <= 0) continue;
            Color& dst = img.at(x, y);
            // Mixes towards the blade colour by cov and keeps alpha at 1, so the ground stays
            // opaque.
            dst = {dst.r + (col.r - dst.r) * cov, dst.g + (col.g - dst.g) * cov,
                   dst.b + (col.b - dst.b) * cov, 1};
          }
        }
      }
    }
  }
  studio.save(img, "grass", "verge grass, tiles both ways: patchy green with scattered blades");
}

void makeKerb(Studio& studio) {
  const int w = 256, h = 64;
  Image img(w, h);
  img.fill([&](float x, float y) {
    // Four blocks of 64 fill the width of 256. The count must stay even, or two blocks of the same
    // colour would meet at the tile edge.
    const int block = static_cast<int>(x / 64);
    const Color base = block % 2 ? hex(0xf4f4f0) : hex(0xd8211f);
    // Rounded top of the kerb: lit along the middle, darker at the edges across v.
    const float across = (y / h) * 2 - 1;
    // across runs from -1 to 1, so the brightness falls from 1.08 in the middle to 0.73 at both
    // edges.
    const float light = 1.08f - 0.35f * across * across;
    const float dirt = 0.9f + 0.1f * fbm(x / 16, y / 16, 3, 31, 16, 4);
    Color c = shade(base, light * dirt);
    // Dark joint between blocks.
    const float inBlock = std::fmod(x, 64.0f);
    // Uses the distance to the nearer block border: the joint is at full strength within 1 pixel
    // and gone at 2. Measuring from both sides lets the joint at x = 0 continue across the tile
    // edge.
    const float joint = std::clamp(2.0f - std::min(inBlock, 64 - inBlock), 0.0f, 1.0f);
    return mix(c, hex(0x2a2a2a), joint * 0.8f);
  });
  studio.save(img, "kerb",
              "red and white kerb blocks (64 px each), tiles along u; shaded "
              "across v like a rounded kerb");
}

void makeSky(Studio& studio) {
  const int w = 1024, h = 512;
  Image img(w, h);
  const float sunAz = 0.8f, sunEl = 0.5f;
  img.fill([&](float x, float y) {
    const float az = x / w * 2 * Pi;
    const float el = (0.5f - y / h) * Pi;  // +pi/2 at the top row, -pi/2 at the bottom
    const float up = std::sin(el);
    Color c;
    if (up >= 0) {
      c = stopsAt({{0.0f, hex(0xd9efff)},
                   {0.08f, hex(0x9fd3ff)},
                   {0.35f, hex(0x4a9eea)},
                   {1.0f, hex(0x1e5fc0)}},
                  up);
    } else {
      // Below the horizon the haze turns into ground colour, completely so once -up reaches 0.25,
      // about 14 degrees down.
      c = mix(hex(0xc9dcea), hex(0x6f8a5a), smooth(0.0f, 0.25f, -up));
    }
    // Sun glow, wrapped in azimuth.
    const Vec2 dir{std::cos(az) * std::cos(el), std::sin(az) * std::cos(el)};
    // Dot product of two unit vectors, the view direction and the sun's, so it is the cosine of
    // the angle between them. Working with directions instead of pixel distances keeps the sun
    // round on the stretched map and leaves no seam at x = 0.
    const float dots = dir.x * std::cos(sunAz) * std::cos(sunEl) +
                       dir.y * std::sin(sunAz) * std::cos(sunEl) + up * std::sin(sunEl);
    // Power 60 gives a tight halo and power 6 a wide faint one; together they reach 1.1 at the
    // centre, hence the clamp below. Without the max, the even powers would raise a second glow
    // opposite the sun.
    const float glowAmount =
        std::pow(std::max(0.0f, dots), 60) * 0.9f + std::pow(std::max(0.0f, dots), 6) * 0.2f;
    c = mix(c, hex(0xfff6d8), std::clamp(glowAmount, 0.0f, 1.0f));
    // A cosine above 0.9993 means within about 2 degrees: the solid disc. Clouds are mixed in
    // afterwards, so they can cover the sun.
    if (dots > 0.9993f) c = hex(0xffffff);
    // Clouds on a flat layer above the ground, so they bunch up towards the horizon.
    if (up > 0.02f) {
      // Horizontal distance to the point of a flat cloud layer seen at this elevation.
      const float dist = std::cos(el) / std::max(up, 0.05f);
      // The cosine and sine of the heading return to the same point after a full turn, so this
      // noise needs no period. The floor of 0.05 on up keeps dist from growing beyond 20 near the
      // horizon.
      const float cx = std::cos(az) * dist * 1.6f, cy = std::sin(az) * dist * 1.6f;
      float n = fbm(cx + 11.3f, cy + 5.1f, 5, 41);
      // The second factor fades the clouds in between up = 0.02 and 0.12, so the layer does not
      // start with a hard line.
      const float cover = smooth(0.5f, 0.72f, n) * smooth(0.02f, 0.12f, up);
      // Samples the same cloud noise a small step aside: dense parts turn white, thin ones keep a
      // grey blue tint.
      const float lit = 0.85f + 0.15f * smooth(0.55f, 0.8f, fbm(cx + 11.35f, cy + 5.05f, 4, 41));
      const Color cloud = mix(hex(0xb8c8dc), hex(0xffffff), lit);
      c = mix(c, cloud, cover * 0.92f);
    }
    return c;
  });
  studio.save(img, "sky",
              "equirectangular sky (x = full turn of heading, seamless; y = straight "
              "up to straight down): blue gradient, sun, clouds, hazy horizon at the middle");
}

void makeTree(Studio& studio) {
  const int w = 256, h = 512;
  Image img(w, h);
  // Trunk from the ground (bottom edge) up into the crown.
  Plane trunk = fieldOf(w, h, [](Vec2 p) {
    // t is 0 at the ground and 1 from y = 252 upwards, so the half width shrinks from 16 to 9,
    // while the lowest rows flare out beyond that. The sine sways the centre line by up to 4
    // pixels.
    const float t = std::clamp((512 - p.y) / 260, 0.0f, 1.0f);
    const float half = 16 - 7 * t + (p.y > 490 ? (p.y - 490) * 0.5f : 0);
    return std::max(std::abs(p.x - 128 - 4 * std::sin(p.y / 60)) - half,
                    std::max(230 - p.y, p.y - 511));
  });
  Plane branch = unite(fieldOf(w, h,
                               [](Vec2 p) {
                                 return sdSegment(p, {128, 300}, {82, 250}, 6);
                               }),
                       fieldOf(w, h, [](Vec2 p) {
                         return sdSegment(p, {130, 280}, {176, 228}, 5);
                       }));
  Plane wood = unite(trunk, branch);
  // The grown dark mask goes down first and the wood covers its middle, which leaves a 2 pixel
  // outline.
  img.paint(coverage(wood, 2), hex(0x2b1a10));
  img.paint(coverage(wood), linear(100, 0, hex(0x8a5a36), 150, 0, hex(0x4a2c18)));
  // Crown: overlapping leafy clumps, each lit from the upper left.
  struct Clump {
    // Centre and radius in pixels. One list shapes the crown and places the highlights, so a moved
    // clump takes its light along.
    float x, y, r;
  } clumps[] = {{128, 110, 70}, {78, 170, 58},  {178, 168, 60}, {120, 205, 64}, {62, 236, 44},
                {192, 236, 46}, {128, 258, 50}, {96, 126, 46},  {166, 118, 50}, {128, 62, 46}};
  // Starts far outside everywhere, so the first unite yields the first clump alone.
  Plane crown(w, h, 1e4f);
  for (const Clump& c : clumps) {
    crown = unite(crown, fieldOf(w, h, [=](Vec2 p) {
                    // Leafy edge: the radius ripples with the angle.
                    const float a = std::atan2(p.y - c.y, p.x - c.x);
                    // The factors 9 and 17 must be whole numbers: the angle jumps from pi to -pi
                    // on the left, and a fraction would tear the edge there. The clump's position
                    // sets the phase, so the outlines differ. The radius changes by at most 10
                    // percent.
                    const float ripple =
                        1 + 0.06f * std::sin(a * 9 + c.x) + 0.04f * std::sin(a * 17 + c.y);
                    return sdCircle(p, {c.x, c.y}, c.r * ripple);
                  }));
  }
  // Painted while the image holds just the wood, so the crown's shadow falls on the trunk and
  // branches.
  dropShadow(img, coverage(crown), 4, 10, 8, 0.35f);
  img.paint(coverage(crown, 2.5f), hex(0x0f2e12));
  img.paint(coverage(crown), linear(60, 40, hex(0x6cc24a), 190, 300, hex(0x1f6a22)));
  for (const Clump& c : clumps) {
    // Each clump gets a highlight on its upper left and a shade under it.
    Plane lit = fieldOf(w, h, [=](Vec2 p) {
      return sdCircle(p, {c.x - c.r * 0.25f, c.y - c.r * 0.3f}, c.r * 0.55f);
    });
    // The product with a slightly shrunken crown keeps the blurred light off the dark outline.
    img.paint(multiply(blur(coverage(lit), 6), coverage(crown, -2)),
              withAlpha(hex(0xb8ec7a), 0.35f));
  }
  Plane under = intersect(crown, fieldOf(w, h, [](Vec2 p) { return 230 - p.y; }));
  img.paint(scaled(blur(coverage(under), 10), 0.35f), hex(0x0a2a0c));
  // Leaf dabs, darker low and lighter high, for texture.
  Rng rng(52);
  const Plane inside = coverage(crown, -3);
  for (int i = 0; i < 900; ++i) {
    const float x = rng.range(0, w), y = rng.range(0, 320), r = rng.range(2.5f, 5.5f);
    // Points outside the crown or close to its edge are dropped, so 900 is an upper limit for the
    // dabs.
    if (inside.sample(x, y) < 1) continue;
    const float height = 1 - y / 320;
    // The chance of a light dab rises from 0.35 at y = 320 to 0.75 at the top.
    const Color c = rng.next() < 0.35f + 0.4f * height ? hex(0x9ade62, 0.55f) : hex(0x16501a, 0.5f);
    dab(img, {x, y}, r, c);
  }
  studio.save(img, "tree",
              "billboard tree, transparent: leafy round crown on a trunk whose base "
              "sits on the bottom edge");
}

void makeStartArch(Studio& studio) {
  const int w = 1024, h = 256;
  Image img(w, h);
  img.fill(linearStops(0, 0, 0, h,
                       {{0.0f, hex(0xff4a3a)}, {0.5f, hex(0xd81f2a)}, {1.0f, hex(0x8f1018)}}));
  // Both edge strips are 36 pixels high, two rows of 18 pixel squares. Their fields grown by 4 are
  // painted in ink first, which leaves a dark line towards the red.
  Plane top = fieldOf(w, h, [](Vec2 p) { return p.y - 36; });
  Plane bottom = fieldOf(w, h, [](Vec2 p) { return 220 - p.y; });
  img.paint(coverage(grown(top, 4)), ink());
  img.paint(coverage(grown(bottom, 4)), ink());
  img.paint(coverage(top), checker(18, hex(0xffffff), hex(0x141726)));
  img.paint(coverage(bottom), checker(18, hex(0xffffff), hex(0x141726)));
  gloss(img, fieldOf(w, h, [](Vec2 p) { return std::max(40 - p.y, p.y - 216); }),
        {0, 40, 1024, 216}, 0, 0.3f, 0.0f, 0.45f);
  headline(img, studio.font(), "START", 512, 128, 110, hex(0xffffff), hex(0xffd23a), 600, 7, 0.12f);
  // Chequered flags either side.
  for (const float fx : {150.0f, 874.0f}) {
    // Cloth and pole stay separate fields because they take different paint. Their union gives one
    // shadow and one outline, with no ink line where they meet.
    Plane cloth = iconFlagCloth(w, h, {fx, 128}, 140);
    Plane pole = iconFlagPole(w, h, {fx, 128}, 140);
    Plane all = unite(cloth, pole);
    dropShadow(img, coverage(all, 3), 0, 4, 4, 0.5f);
    img.paint(coverage(all, 3.5f), ink());
    img.paint(coverage(pole), linear(fx - 50, 0, hex(0xe6e9ef), fx - 40, 0, hex(0x8a93a3)));
    img.paint(coverage(cloth), checker(16, hex(0xffffff), hex(0x141726), -0.15f));
    gloss(img, cloth, {fx - 40, 60, fx + 65, 140}, 1, 0.35f, 0.0f, 0.5f);
  }
  studio.save(img, "startarch",
              "start/finish arch banner, opaque: \"START\" on red between "
              "chequered edges and two chequered flags");
}

void makeTyreMark(Studio& studio) {
  const int w = 64, h = 256;
  Image img(w, h);
  Plane a(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float u = (x + 0.5f) / w;
      // Soft shoulders across the tyre, tread grooves along its length.
      const float profile = smooth(0.0f, 0.18f, u) * smooth(0.0f, 0.18f, 1 - u);
      // The cosine peaks at multiples of 0.2. The peaks at u = 0 and 1 vanish in the shoulders,
      // which leaves four grooves at 0.2, 0.4, 0.6 and 0.8. The eighth power makes them narrow,
      // and they keep 55 percent of the rubber.
      const float grooves = 1 - 0.45f * std::pow(std::max(0.0f, std::cos(u * 2 * Pi * 5)), 8.0f);
      // Rubber laid down unevenly, repeating every tile along v.
      const float streak = 0.75f + 0.25f * fbm(u * 16, y / 32.0f, 3, 61, 16, 8);
      const float grain = 0.9f + 0.1f * valueNoise(u * 40, y / 4.0f, 62, 40, 64);
      a.at(x, y) = std::clamp(profile * grooves * streak * grain * 0.85f, 0.0f, 1.0f);
    }
  }
  img.paint(a, hex(0x141414));
  studio.save(img, "tyremark",
              "skid mark: dark rubber with tread grooves in the alpha, across u, "
              "tiles along v; multiply by the vertex alpha");
}

void makeCarShadow(Studio& studio) {
  const int w = 128, h = 256;
  Image img(w, h);
  // Half sizes of 40 and 100 leave 24 pixels free at the sides and 28 at the ends, room for the
  // blur to fade before the border.
  Plane blob = fieldOf(w, h, [](Vec2 p) { return sdRoundBox(p, {64, 128}, 40, 100, 36); });
  img.paint(scaled(blur(coverage(blob), 12), 0.75f), hex(0x000000));
  studio.save(img, "carshadow", "soft ground shadow under a vehicle, length along v");
}

void makePickup(Studio& studio) {
  const int s = 128;
  Image img(s, s);
  const Vec2 c{64, 64};
  Plane orb = fieldOf(s, s, [&](Vec2 p) { return sdCircle(p, c, 44); });
  glow(img, coverage(orb), 10, hex(0xffb000), 1.0f);
  // Radius 44 plus 4 of outline leaves 16 pixels to the border for the glow.
  img.paint(coverage(orb, 4), ink());
  img.paint(coverage(orb), radial(52, 48, 70, hex(0xfff27a), hex(0xe0400a)));
  bevel(img, orb, 6, 0.5f, 0.35f);
  gloss(img, orb, {20, 20, 108, 108}, 5, 0.6f, 0.05f, 0.45f);
  Emblem e;
  e.fill = linear(0, 34, hex(0xffffff), 0, 94, hex(0xfff0c0));
  e.outlineWidth = 3.5f;
  e.shadowDy = 2;
  e.bevelWidth = 0;
  e.glossTop = 0;
  e.glossBottom = 0;
  drawEmblem(img, iconBolt(s, s, c, 62), e);
  studio.save(img, "pickup",
              "turbo/energy pickup sprite: glowing orange orb with a lightning bolt");
}

void makePointer(Studio& studio) {
  const int s = 128;
  Image img(s, s);
  // Arrow pointing up the picture (towards +v at the top), white so the material tint colours it.
  Shape arrow = polygon({{64, 8}, {118, 70}, {84, 62}, {84, 120}, {44, 120}, {44, 62}, {10, 70}});
  Plane f = grown(shapeField(s, s, arrow, 24), 3);
  glow(img, coverage(f), 6, hex(0xffffff), 0.5f);
  img.paint(coverage(f), linear(0, 8, hex(0xffffff), 0, 120, hex(0xb8b8b8)));
  Plane inner = grown(f, -6);
  // The full mask minus the one shrunk by 6 leaves a rim, which stays nearly white towards the
  // tail, where the fill has turned grey.
  img.paint(subtract(coverage(f), coverage(inner)), withAlpha(hex(0xffffff), 0.9f));
  studio.save(img, "pointer",
              "warning arrow for the chasing opponent, white (tinted by the "
              "material), pointing to the top of the picture");
}

void makeWater(Studio& studio) {
  const int s = 256;
  Image img(s, s);
  img.fill([&](float x, float y) {
    // Long swell along u with short chop on top; periods in cells keep the tile seamless.
    const float swell = fbm(x / 64, y / 16, 3, 71, 4, 16);
    const float chop = fbm(x / 16, y / 8, 3, 72, 16, 32);
    // Crests need swell and chop to be high together: swell 0.8 with chop 0.4 gives 0.64, barely
    // past the lower limit.
    const float crest = smooth(0.62f, 0.78f, 0.6f * swell + 0.4f * chop);
    Color c = mix(hex(0x123c5e), hex(0x2a6f96), smooth(0.3f, 0.7f, swell));
    c = mix(c, hex(0x9fd0e6), 0.7f * crest);
    return c;
  });
  studio.save(img, "water",
              "harbour water, tiles both ways: deep blue swell running along u with "
              "pale crests; slides under the \"scroll\" shader");
}

void makeAdBoard(Studio& studio) {
  const int w = 1024, h = 128;
  Image img(w, h);
  img.fill(linearStops(0, 0, 0, h,
                       {{0.0f, hex(0x1f2a6b)}, {0.5f, hex(0x13194a)}, {1.0f, hex(0x0a0e2e)}}));
  Plane top = fieldOf(w, h, [](Vec2 p) { return p.y - 12; });
  Plane bottom = fieldOf(w, h, [](Vec2 p) { return 116 - p.y; });
  img.paint(coverage(top), hex(0xffd21c));
  img.paint(coverage(bottom), hex(0xffd21c));
  // Two slogans, each centred in its half, so the board repeats seamlessly along u.
  headline(img, studio.font(), "TURBO RALLY", 256, 64, 56, hex(0xffffff), hex(0xffd23a), 470, 5);
  // A width limit of 470 in a half of 512 leaves 21 pixels on both sides of a slogan, clear of the
  // middle and of the repeat edge.
  headline(img, studio.font(), "HARBOUR GP", 768, 64, 56, hex(0xff8a3a), hex(0xe8261c), 470, 5);
  studio.save(img, "adboard",
              "trackside advertising board, opaque, repeats along u: \"TURBO RALLY\" and "
              "\"HARBOUR GP\" between yellow edges; runs sideways under the \"scroll\" shader");
}

}  // namespace

void makeSand(Studio& studio) {
  const int s = 512;
  Image img(s, s);
  img.fill([&](float x, float y) {
    // Wind ripples across the dunes, bent by a slow swell; all periods tile the edges.
    const float swell = fbm(x / 128, y / 128, 3, 51, 4, 4);
    // 24 whole waves fit the 512 rows, about 21 pixels apart, so the ripples meet at the tile
    // edge. The swell repeats too, so bending them by it opens no seam.
    const float ripple = std::sin((y + 24 * swell * 8) / s * 2 * Pi * 24);
    const float grain = hash2(static_cast<int>(x), static_cast<int>(y), 52);
    Color c = mix(hex(0xc98f55), hex(0xe6bb7a), smooth(0.3f, 0.7f, swell));
    c = shade(c, 1 + 0.05f * ripple + 0.06f * (grain - 0.5f));
    return c;
  });
  studio.save(img, "sand", "desert sand, tiles both ways: warm dunes with fine wind ripples");
}

void makeRock(Studio& studio) {
  const int w = 256, h = 64;
  Image img(w, h);
  img.fill([&](float x, float y) {
    // Sandstone in layers along u, cracked and weathered.
    const float layer = fbm(x / 64, y / 6, 3, 61, 4, 10);
    const float crack = fbm(x / 8, y / 8, 3, 62, 32, 8);
    Color c = stopsAt({{0.0f, hex(0x8a4e2c)}, {0.5f, hex(0xb8703e)}, {1.0f, hex(0xd9a06a)}},
                      std::clamp(layer * 1.3f - 0.15f, 0.0f, 1.0f));
    // A hard threshold instead of a blend gives the cracks crisp edges.
    if (crack < 0.3f) c = shade(c, 0.7f);
    return c;
  });
  studio.save(img, "rock",
              "canyon rock wall, tiles along u: red sandstone in layers along u, "
              "cracked, the top of the wall at v = 1");
}

void makeSnow(Studio& studio) {
  const int s = 512;
  Image img(s, s);
  img.fill([&](float x, float y) {
    // Snow with patches of alpine grass and scree showing through.
    const float patch = fbm(x / 96, y / 96, 4, 71, 5, 5);
    const float grain = valueNoise(x / 3, y / 3, 72, 170, 170);
    Color c = mix(hex(0xeef3f8), hex(0xc9d6e4), grain * 0.6f);
    // Grass and scree use the same noise. Grass is complete at 0.72 and scree sets in at 0.74, so
    // scree appears inside the grass patches and not straight on snow.
    c = mix(c, hex(0x5d7247), smooth(0.62f, 0.72f, patch));
    c = mix(c, hex(0x7c7670), smooth(0.74f, 0.8f, patch) * 0.7f);
    return c;
  });
  studio.save(img, "snow",
              "mountain ground, tiles both ways: snow with patches of alpine grass and scree");
}

void makePine(Studio& studio) {
  const int w = 256, h = 512;
  Image img(w, h);
  Plane trunk = fieldOf(w, h, [](Vec2 p) {
    // The trunk begins at row 400, hidden behind the lowest tier, which is painted later and ends
    // at 462.
    return std::max(std::abs(p.x - 128) - 9, std::max(400 - p.y, p.y - 511));
  });
  img.paint(coverage(trunk), hex(0x4a2e1a));
  // Tiers of dark needles, narrowing to the tip, a dusting of snow on each.
  for (int tier = 0; tier < 5; ++tier) {
    // Tiers start 78 pixels apart but are 130 high, so neighbours overlap by 52. The last one has
    // a half width of 120, just inside the 256 pixel image.
    const float top = 20 + tier * 78.0f, bottom = top + 130;
    const float half = 40 + tier * 20.0f;
    Plane t = fieldOf(w, h, [&](Vec2 p) {
      const float f = std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f);
      return std::max(std::abs(p.x - 128) - half * f, std::max(top - p.y, p.y - bottom));
    });
    img.paint(coverage(t), linear(60, 0, hex(0x2f5a34), 200, 0, hex(0x173a22)));
    Plane snow = fieldOf(w, h, [&](Vec2 p) {
      const float f = std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f);
      // The tier's triangle again, cut to the ten rows from bottom - 14 to bottom - 4. Where
      // another tier follows, it hides the middle of this band and leaves snow at the sides.
      return std::max(std::abs(p.x - 128) - half * f,
                      std::max(bottom - 14 - p.y, p.y - bottom + 4));
    });
    img.paint(coverage(snow), hex(0xe8eef5));
  }
  studio.save(img, "pine",
              "snowy pine with straight alpha, trunk at the bottom edge, the tip at the top");
}

void makeFacade(Studio& studio) {
  const int s = 128;
  Image img(s, s);
  img.fill([&](float x, float y) {
    // One bay of one storey: concrete round a window, lit in most flats at night.
    const int bay = static_cast<int>(hash2(static_cast<int>(x / s * 4), 0, 81) * 4);
    const bool window = x > 20 && x < 108 && y > 28 && y < 100;
    if (!window) return shade(hex(0x3a3d48), 0.9f + 0.2f * valueNoise(x / 8, y / 8, 82, 16, 16));
    const Color lit = bay % 2 ? hex(0xffd98a) : hex(0xbfe4ff);
    // Distance to the nearest window border: the first 3 pixels are the dark frame and the rest is
    // pane, brightening from 0.85 at the top to 1 at the bottom.
    const float frame = std::min({x - 20, 108 - x, y - 28, 100 - y});
    return frame < 3 ? hex(0x1a1b20) : shade(lit, 0.85f + 0.15f * (y - 28) / 72);
  });
  studio.save(img, "facade",
              "one bay of a building front, one storey high, tiles both ways: dark "
              "concrete round a lit window");
}

void makeCityKerb(Studio& studio) {
  const int w = 256, h = 64;
  Image img(w, h);
  img.fill([&](float x, float y) {
    // Eight blocks of 32 fill the width, an even count, so yellow meets black at the tile edge.
    const int block = static_cast<int>(x / 32);
    const Color base = block % 2 ? hex(0x1c1c1c) : hex(0xf2c31b);
    const float across = (y / h) * 2 - 1;
    return shade(base, 1.05f - 0.3f * across * across);
  });
  studio.save(img, "kerb_city",
              "yellow and black kerb blocks (32 px each), tiles along u; shaded across v");
}

// The makers create their own images and random sequences, so the order of these calls does not
// change the pictures.
void makeScenery(Studio& studio) {
  makeAsphalt(studio);
  makeGrass(studio);
  makeKerb(studio);
  makeSky(studio);
  makeTree(studio);
  makeStartArch(studio);
  makeTyreMark(studio);
  makeCarShadow(studio);
  makePickup(studio);
  makePointer(studio);
  makeWater(studio);
  makeAdBoard(studio);
  makeSand(studio);
  makeRock(studio);
  makeSnow(studio);
  makePine(studio);
  makeFacade(studio);
  makeCityKerb(studio);
}

}  // namespace art
