// Distance fields of the game's pictograms, drawn at a centre c with overall size s (pixels).
#pragma once

#include "tools/art/shape.hpp"

namespace art {

Plane iconPlay(int w, int h, Vec2 c, float s);
Plane iconPause(int w, int h, Vec2 c, float s);
Plane iconHome(int w, int h, Vec2 c, float s);
// Circular arrow turning clockwise.
Plane iconRetry(int w, int h, Vec2 c, float s);
// Arrow pointing right (dir = 1) or left (dir = -1).
Plane iconArrow(int w, int h, Vec2 c, float s, float dir);
// Two chevrons pointing right.
Plane iconFastForward(int w, int h, Vec2 c, float s);
// Arrow bending back to the left.
Plane iconBack(int w, int h, Vec2 c, float s);
Plane iconTrophy(int w, int h, Vec2 c, float s);
Plane iconBolt(int w, int h, Vec2 c, float s);
Plane iconGamepad(int w, int h, Vec2 c, float s);
// Flag cloth and its pole, separately so the cloth can be chequered.
Plane iconFlagCloth(int w, int h, Vec2 c, float s);
Plane iconFlagPole(int w, int h, Vec2 c, float s);
Plane iconFlame(int w, int h, Vec2 c, float s);
// Phone held sideways.
Plane iconPhone(int w, int h, Vec2 c, float s);
// Hand with the index finger pointing up.
Plane iconFinger(int w, int h, Vec2 c, float s);
Plane iconBurst(int w, int h, Vec2 c, float s, int points, float innerRatio, float rot);

}  // namespace art
