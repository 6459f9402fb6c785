#pragma once
// A set of immediate-mode styles, one per kind of control, with the font they share. Skins are
// assets: content/skins/NAME.json names only what differs from the built-in skin, for example
//   { "font": "DejaVuSans",
//     "label": { "fontSize": 18, "richText": true, "padding": [8, 0, 4, 4],
//                "textColor": "#FFFFFF", "alignment": "UpperLeft", "wordWrap": true },
//     "button": { "background": "ui/button", "active": { "background": "ui/button_down" } } }
// Style keys: font, fontSize, bold, alignment, padding ([left, right, top, bottom] or an object),
// wordWrap, richText, textColor, background (texture asset), backgroundColor, and active (an
// object of textColor, background and backgroundColor for a held button). Colours are "#RRGGBB",
// "#RRGGBBAA", a colour name or [r, g, b(, a)] in 0..1.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/gui/GuiStyle.hpp"

class Assets;

struct GuiSkin {
  std::string name;            // Asset name, for messages.
  std::shared_ptr<Font> font;  // Font of the styles that name none; null: the standard font.
  GuiStyle label;              // Labels: plain text, no background.
  GuiStyle box;                // Boxes: a panel with centred text.
  GuiStyle button;             // Buttons: a panel that darkens while held, centred text.

  // The look used when no skin is set: white 14-pixel text, grey translucent boxes and buttons.
  static GuiSkin builtIn();
  // Reads a skin description over the built-in skin; textures and fonts come from `assets`.
  // Throws ContentError "FILE: FIELD: what is wrong" for anything it cannot use.
  static GuiSkin fromJson(const nlohmann::json& description, const std::string& file,
                          Assets& assets);
  // Reads content/skins/NAME.json ("hud", "skins/hud" and "skins/hud.json" all name it);
  // throws ContentError naming the file. Registered as the GuiSkin asset loader.
  static std::shared_ptr<GuiSkin> load(Assets& assets, const std::string& name);
};
