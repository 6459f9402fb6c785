#pragma once
// One notification at a time in the top-left corner: a rich-text message with an optional
// icon that slides in from the left while fading in, holds, then slides out while fading out.
// Any script raises one through ShowPopup; the single Popup of the race scene animates the
// shared state once per frame and draws it in the GUI pass.

#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/gui/GuiSkin.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"

class Popup : public Script {
 public:
  // ---- Shared notification state ----
  static inline float fadein = 0.25f;    // Fade-in time still to run, seconds.
  static inline float fadeout = 0.25f;   // Fade-out time still to run, seconds.
  static inline float wait = 2.0f;       // Hold time still to run, seconds.
  static inline float fadeinT = 0.35f;   // Whole fade-in time of this notification.
  static inline float fadeoutT = 0.35f;  // Whole fade-out time of this notification.
  static inline std::string mensaje =
      "<size=18>Takedown</size>\n<size=16><color=#999999>2 Enemies left</color></size>";
  static inline math::Rect rect{10, 10, 250, 55};  // Label rectangle; only x is animated.
  static inline float alpha = 0.8f;                // Opacity of the whole notification.
  static inline bool show = false;                 // A notification is running.
  static inline std::shared_ptr<Texture> imagen;   // Icon at the left of the message, or none.

  // Raises a notification without an icon; replaces the one on screen at once.
  static void ShowPopup(const std::string& _mensaje, float wait_time, float fade_in,
                        float fade_out);
  // Raises a notification with an icon (or none).
  static void ShowPopup(const std::string& _mensaje, std::shared_ptr<Texture> icono,
                        float wait_time, float fade_in, float fade_out);
  // Raises a notification at height position_y (pixels from the top) with an icon (or none).
  static void ShowPopup(const std::string& _mensaje, int position_y, std::shared_ptr<Texture> icono,
                        float wait_time, float fade_in, float fade_out);

  // ---- This instance ----
  std::shared_ptr<GuiSkin> Skin;  // Its label style must render rich text; its left padding
                                  // is set here to make room for the icon.
  bool showing = false;           // This instance draws the notification.

  void startUpStep() override;
  void frameStep() override;
  void guiPass() override;
  // One animation step of `dt` scaled seconds (the per-frame step with the frame's time).
  void animate(float dt);
};
