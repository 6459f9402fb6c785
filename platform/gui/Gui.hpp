#pragma once
// platform/gui: everything drawn over the 3D view. It offers the immediate-mode GUI (this
// header, with skins and styles), the retained interface of canvases, anchored elements,
// images, texts and buttons (UiCanvas and the Ui* components), and text: fonts, rich text and
// layout. It does not touch the graphics device or the input devices: it adds quads to the
// engine's overlay, which the renderer draws, and reads the pointer events the engine hands it.
//
// The immediate-mode GUI that scripts call from guiPass(). Every call both draws (in Repaint
// passes, into Engine::overlay()) and handles input (in MouseDown and MouseUp passes), so a
// script simply draws its screen in every pass and tests its buttons as it goes:
//
//   void guiPass() override {
//     Gui::setSkin(skin);
//     Gui::label({10, 10, 250, 55}, "<size=18>Takedown</size>");
//     if (Gui::pictureButton(Gui::gridRect(8, 0, 1, 1), pauseButton[0])) startRoutine(pause());
//   }
//
// A button reports a press exactly once, in the MouseUp pass of a release inside its rectangle
// that follows a press inside it (one pointer: the mouse or one finger). Buttons are told apart
// by the order in which one script draws them in a pass, as long as the script draws the same
// buttons in the press and the release passes.
//
// State that persists until changed (across calls, scripts and frames): the GUI colour and the
// current skin. The GUI depth is per script (Engine::setGuiDepth): lower depths draw on top of
// higher ones and see presses first. All calls are for the main thread, inside guiPass.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Engine.hpp"
#include "platform/gui/GuiSkin.hpp"
#include "platform/gui/GuiStyle.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"

class Gui : public EngineModule {
 public:
  // ---- Drawing ----
  // Text in `rect` with the current skin's label style (or `style`).
  static void label(math::Rect rect, const std::string& text);
  static void label(math::Rect rect, const std::string& text, const GuiStyle& style);
  // A picture in `rect` with the label style: fitted inside the padding, aspect kept.
  static void label(math::Rect rect, const std::shared_ptr<Texture>& picture);
  // A panel with text (or a picture, fitted inside the padding) in the skin's box style (or
  // `style`).
  static void box(math::Rect rect, const std::string& text);
  static void box(math::Rect rect, const std::string& text, const GuiStyle& style);
  static void box(math::Rect rect, const std::shared_ptr<Texture>& picture);
  static void box(math::Rect rect, const std::shared_ptr<Texture>& picture, const GuiStyle& style);
  // `texture` stretched over `rect`, tinted by the GUI colour; null draws nothing.
  static void drawTexture(math::Rect rect, const std::shared_ptr<Texture>& texture);

  // ---- Buttons (true once per press, in the pass of the release) ----
  // `picture` stretched over `rect`, no style (the self-drawn screens' picture buttons).
  static bool pictureButton(math::Rect rect, const std::shared_ptr<Texture>& picture);
  // A button with text in the skin's button style (or `style`); looks held while pressed.
  static bool button(math::Rect rect, const std::string& text);
  static bool button(math::Rect rect, const std::string& text, const GuiStyle& style);
  // A button showing a picture fitted inside the style's padding, aspect kept.
  static bool button(math::Rect rect, const std::shared_ptr<Texture>& picture,
                     const GuiStyle& style);

  // ---- State ----
  // The GUI colour: multiplies everything drawn after it is set, alpha included (white at start).
  static math::Color color();
  static void setColor(math::Color c);
  // Sets the calling script's GUI depth (lower draws on top and sees presses first); the engine
  // orders every GUI pass by depth, so it counts from the next pass on. Only inside guiPass.
  static void setDepth(int depth);
  // The current skin; scripts may change its styles (they stay changed). The built-in skin until
  // setSkin is given one.
  static GuiSkin& skin();
  // Makes `skin` current; null goes back to the built-in skin.
  static void setSkin(std::shared_ptr<GuiSkin> skin);

  // ---- Geometry and events ----
  // The whole screen, (0, 0, W, H) in pixels.
  static math::Rect screenRect();
  // Grid rectangle of the self-drawn screens: left = fx * (W div 10), top = fy * (H div 10),
  // width = fw * (W div 8), height = fh * (H div 8), with integer divisions of the screen size.
  static math::Rect gridRect(float fx, float fy, float fw, float fh);
  // Size in pixels of `text` drawn in `style`, padding included (no wrapping).
  static math::Vec2 calcSize(const std::string& text, const GuiStyle& style);
  // The event of the GUI pass running now (Repaint outside GUI passes).
  static GuiEvent& event();

  // The GUI state of `engine`, made on first use. The runner may call it at start-up.
  static Gui& of(Engine& engine);

  // Made by Gui::of; holds the GUI state of `engine`.
  explicit Gui(Engine& engine);
  // Press bookkeeping does not survive a scene change.
  void scenesChanged() override;

 private:
  // A button: the script drawing it and its number among that script's buttons in the pass.
  using ControlId = std::pair<const Component*, int>;
  struct EventKey {
    uint64_t frame = ~0ull;
    GuiEventKind kind = GuiEventKind::Repaint;
    int pointer = 0;
    math::Vec2 position;
    bool operator==(const EventKey&) const = default;
  };
  static Gui& current();
  // Notices a new pass or a new script and restarts the button numbering.
  void beginCall();
  bool repainting() const;
  bool buttonBehaviour(math::Rect rect, bool& held);
  std::shared_ptr<Font> fontFor(const GuiStyle& style);
  void drawQuad(math::Rect rect, const std::shared_ptr<Texture>& texture, math::Color color,
                bool alphaOnly = false, math::Rect uv = {0, 0, 1, 1});
  void drawBackground(math::Rect rect, const GuiStyleState& state);
  void drawText(math::Rect rect, const std::string& text, const GuiStyle& style,
                const GuiStyleState& state);
  void drawFitted(math::Rect rect, const std::shared_ptr<Texture>& picture, const GuiStyle& style);
  void drawControl(math::Rect rect, const std::string* text,
                   const std::shared_ptr<Texture>* picture, const GuiStyle& style, bool held);

  Engine& engine_;
  std::shared_ptr<GuiSkin> builtIn_;
  std::shared_ptr<GuiSkin> skin_;
  math::Color color_ = math::Color::white();
  std::shared_ptr<Font> standardFont_;
  bool standardFontLooked_ = false;
  std::map<int, ControlId> pressed_;  // Pointer -> the button it went down on.
  EventKey lastEvent_;
  const Component* lastComponent_ = nullptr;
  int nextControl_ = 0;
};
