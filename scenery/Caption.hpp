#pragma once
// A screen caption for title and showcase scenes: a rich-text label and, optionally, a
// picture button that opens another scene. Rectangles are fractions of the screen.

#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

struct GuiSkin;
struct Texture;

class Caption : public Script {
 public:
  std::string text;                                 // Rich text (<size=N>, <color=#RRGGBB>, <b>).
  math::Rect rect{0.05f, 0.05f, 0.9f, 0.2f};        // Where the label goes, screen fractions.
  std::shared_ptr<GuiSkin> skin;                    // Look of the label; the built-in skin if none.
  std::shared_ptr<Texture> button;                  // Button picture; no button when none.
  std::shared_ptr<Texture> buttonPressed;           // Shown while the button is held.
  math::Rect buttonRect{0.4f, 0.75f, 0.2f, 0.12f};  // Screen fractions.
  std::string opens;                                // Scene the button loads.
  int depth = 0;                                    // GUI depth (lower draws on top).

  void guiPass() override;

 private:
  bool held_ = false;
};
