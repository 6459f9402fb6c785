#pragma once
// How big an on-screen touch control is: its content size scaled by the player's control size,
// and never smaller than a fingertip (MinTargetDp density-independent pixels, about 9 mm).

#include "platform/math/math.hpp"

namespace touch {

inline constexpr float MinTargetDp = 48;  // Smallest side of a touch target, in dp.
inline constexpr float DefaultDpi = 160;  // Screen density when unknown: one dp is one pixel.

// Pixels covered by `dp` density-independent pixels on a screen of `dpi` dots per inch
// (dp = pixels x 160 / dpi); a dpi that is not positive counts as DefaultDpi.
float dpToPixels(float dp, float dpi);
// The size rule: `content` (pixels) times `controlSize`, then enlarged evenly, keeping its
// shape, until its smaller side is at least MinTargetDp at `dpi`. Empty content stays empty.
math::Vec2 targetSize(math::Vec2 content, float controlSize, float dpi);
// The screen rectangle of a control laid out at `content` on a `screen`-sized screen, sized by
// targetSize: the control size grows it from the screen corner nearest its centre, its distance
// from that corner growing in the same proportion, so the controls of one corner keep their
// arrangement; it is held back where the control would cross the screen's vertical centre line
// (the other hand's controls lie beyond it). Growth to the minimum size is around the control's
// middle and never held back. Kept on the screen; unchanged when no growth is needed.
math::Rect targetRect(math::Rect content, math::Vec2 screen, float controlSize, float dpi);
// The area a press on a button drawn at `drawn` counts in: each side at least MinTargetDp at
// `dpi`, grown around the button's middle; the drawing itself keeps its size.
math::Rect hitRect(math::Rect drawn, float dpi);

}  // namespace touch
