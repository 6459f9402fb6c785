#pragma once
// The frame-time view (F3): the latest frame time in milliseconds and frames per second in a
// tiny built-in pixel font, the drawing milliseconds of the renderer's passes when it has them
// (O opaque, T transparent, H overlay, R reflections), over a bar graph of the recent frames. It
// only fills a DrawList2D, so it needs no graphics context.

#include <array>
#include <memory>
#include <string>

#include "platform/render/DrawList2D.hpp"
#include "platform/render/Texture.hpp"

class FrameTimeOverlay {
 public:
  static constexpr int History = 120;  // Frames shown in the graph.

  // Records the duration of one frame in seconds (>= 0).
  void addFrame(float seconds);
  // Mean of the recorded frames in seconds (0 before the first).
  float averageSeconds() const;
  // Sets the drawing milliseconds of the opaque, transparent, overlay and reflection passes shown
  // from the next draw on (4 values); null hides that line.
  void setPassTimes(const float* milliseconds);
  // Appends the view's quads, anchored at the top-left corner of the screen.
  void draw(DrawList2D& out) const;
  // Appends `text` in the pixel font (digits, '.' and the letters of "MS FPS OTHR") at
  // `x`, `y` pixels, each font pixel `scale` screen pixels; other characters leave a gap.
  static void drawText(DrawList2D& out, const std::string& text, float x, float y, float scale,
                       math::Color color);

 private:
  static const std::shared_ptr<Texture>& font();
  std::array<float, History> frames_{};
  int count_ = 0;
  int next_ = 0;
  std::array<float, 4> passMs_{};
  bool havePassTimes_ = false;
};
