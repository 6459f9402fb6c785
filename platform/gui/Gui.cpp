/*
 * Immediate-mode controls: a call handles the engine's current event on the spot, drawing on
 * Repaint and, for buttons, tracking presses. A button is recognised from one event to the next by
 * its component and its place among that component's button calls, so the same buttons must be
 * called in the same order for every event. MouseDown stores that identity under the pointer, and
 * the matching MouseUp reports the press. Drawing ends as quads in the engine's overlay, tinted by
 * the shared colour.
 */
#include "platform/gui/Gui.hpp"

#include <algorithm>

#include "platform/gui/TextLayout.hpp"

namespace {

// Padding wider than the rectangle leaves a size of 0, not a negative one: width 10 with 8 on both
// sides gives 0.
math::Rect inset(math::Rect r, const GuiPadding& p) {
  return {r.x + p.left, r.y + p.top, std::max(0.0f, r.width - p.left - p.right),
          std::max(0.0f, r.height - p.top - p.bottom)};
}

}  // namespace

Gui::Gui(Engine& engine)
    : engine_(engine), builtIn_(std::make_shared<GuiSkin>(GuiSkin::builtIn())) {}

Gui& Gui::of(Engine& engine) {
  if (auto* gui = engine.module<Gui>()) return *gui;
  // The engine takes ownership, and later calls find this instance through module<Gui>.
  return static_cast<Gui&>(engine.addModule(std::make_unique<Gui>(engine)));
}

Gui& Gui::current() {
  return of(Engine::current());
}

void Gui::scenesChanged() {
  // Stored presses refer to components by pointer, so they are dropped here; a button held at this
  // moment will not report a press on release.
  pressed_.clear();
}

void Gui::beginCall() {
  const GuiEvent& e = engine_.guiEvent();
  EventKey key{engine_.time.frameCount, e.kind, e.pointer, e.position};
  const Component* component = engine_.guiComponent();
  // Numbering restarts with a new event or another component, so a component's first button is
  // number 0 on MouseDown and again on the MouseUp that follows.
  if (!(key == lastEvent_)) {
    // A release that no button took still ends that pointer's press.
    if (lastEvent_.kind == GuiEventKind::MouseUp) pressed_.erase(lastEvent_.pointer);
    // Replaced only after the check above, which needs the previous event.
    lastEvent_ = key;
    lastComponent_ = component;
    nextControl_ = 0;
  } else if (component != lastComponent_) {
    lastComponent_ = component;
    nextControl_ = 0;
  }
}

bool Gui::repainting() const {
  return engine_.guiEvent().kind == GuiEventKind::Repaint;
}

// Returns true only for the release that ends a press begun on this same control, with the pointer
// inside `rect`. `held` can become true only on Repaint.
bool Gui::buttonBehaviour(math::Rect rect, bool& held) {
  beginCall();
  // The number is taken for every kind of event, even those the button ignores; otherwise the
  // buttons after it would change identity between events.
  ControlId id{lastComponent_, nextControl_++};
  GuiEvent& e = engine_.guiEvent();
  held = false;
  switch (e.kind) {
    case GuiEventKind::MouseDown:
      if (!e.used && rect.contains(e.position)) {
        // Keyed by pointer, so several fingers can hold different buttons. Marking the event used
        // stops a later, overlapping button from taking the same press.
        pressed_[e.pointer] = id;
        e.used = true;
      }
      return false;
    case GuiEventKind::MouseUp: {
      auto it = pressed_.find(e.pointer);
      if (it == pressed_.end() || it->second != id) return false;
      // The press ends before the position is tested, so sliding off the button and letting go
      // cancels it. That release still counts as used.
      pressed_.erase(it);
      if (e.used) return false;
      e.used = true;
      return rect.contains(e.position);
    }
    case GuiEventKind::Repaint:
      for (auto& entry : pressed_)
        if (entry.second == id) held = true;
      return false;
    case GuiEventKind::Layout:
      return false;
  }
  return false;
}

std::shared_ptr<Font> Gui::fontFor(const GuiStyle& style) {
  if (style.font) return style.font;
  if (auto& skinFont = skin().font) return skinFont;
  // The flag is separate from the pointer because a null font is also a valid answer: it keeps a
  // failed lookup from being repeated.
  if (!standardFontLooked_) {
    standardFont_ = Font::standard(engine_.assets);
    standardFontLooked_ = true;
  }
  return standardFont_;
}

void Gui::drawQuad(math::Rect rect, const std::shared_ptr<Texture>& texture, math::Color color,
                   bool alphaOnly, math::Rect uv) {
  math::Color c = color * color_;
  // Tested after tinting, so a shared colour with zero alpha hides everything drawn through here.
  if (c.a <= 0 || rect.width <= 0 || rect.height <= 0 || !engine_.overlayShown()) return;
  engine_.overlay().add(Quad2D{rect, uv, texture, c, alphaOnly});
}

void Gui::drawBackground(math::Rect rect, const GuiStyleState& state) {
  // Colour first, so the background picture lies on top of it.
  if (state.backgroundColor.a > 0) drawQuad(rect, nullptr, state.backgroundColor);
  if (state.background) drawQuad(rect, state.background, math::Color::white());
}

void Gui::drawText(math::Rect rect, const std::string& text, const GuiStyle& style,
                   const GuiStyleState& state) {
  if (text.empty() || !engine_.overlayShown()) return;
  auto font = fontFor(style);
  if (!font) return;
  math::Rect content = inset(rect, style.padding);
  TextRun base{"", style.fontSize, state.textColor, style.bold};
  auto runs = style.richText ? RichText::parse(text, base) : RichText::plain(text, base);
  // A wrap width of 0 means no wrapping, so a content area with no width is raised to 1 to keep
  // wrapping on.
  TextLayout layout(*font, runs, style.wordWrap ? std::max(content.width, 1.0f) : 0.0f);
  for (const PlacedGlyph& g : layout.place(content, style.alignment))
    drawQuad(g.rect, g.texture, g.color, true, g.uv);
}

void Gui::drawFitted(math::Rect rect, const std::shared_ptr<Texture>& picture,
                     const GuiStyle& style) {
  if (!picture || picture->width <= 0 || picture->height <= 0) return;
  math::Rect content = inset(rect, style.padding);
  // The smaller ratio keeps the whole picture visible and in proportion: 200 x 100 in a 100 x 100
  // area gives min(0.5, 1) = 0.5, so it is drawn at 100 x 50.
  float scale =
      std::min(content.width / float(picture->width), content.height / float(picture->height));
  float w = float(picture->width) * scale, h = float(picture->height) * scale;
  // The alignment value is read as a grid counted row by row, with a % 3 as the column and a / 3
  // as the row. Value 4 is the centre: 50 spare pixels of height move the picture down by 50 * 1 *
  // 0.5 = 25.
  int a = static_cast<int>(style.alignment);
  float x = content.x + (content.width - w) * float(a % 3) * 0.5f;
  float y = content.y + (content.height - h) * float(a / 3) * 0.5f;
  drawQuad({x, y, w, h}, picture, math::Color::white());
}

void Gui::drawControl(math::Rect rect, const std::string* text,
                      const std::shared_ptr<Texture>* picture, const GuiStyle& style, bool held) {
  const GuiStyleState& state = held ? style.active : style.normal;
  drawBackground(rect, state);
  if (text) drawText(rect, *text, style, state);
  if (picture) drawFitted(rect, *picture, style);
}

void Gui::label(math::Rect rect, const std::string& text) {
  label(rect, text, skin().label);
}

void Gui::label(math::Rect rect, const std::string& text, const GuiStyle& style) {
  Gui& gui = current();
  // Called for every event, but no control number is taken, so labels can come and go between
  // buttons without disturbing their identities.
  gui.beginCall();
  if (gui.repainting()) gui.drawControl(rect, &text, nullptr, style, false);
}

void Gui::label(math::Rect rect, const std::shared_ptr<Texture>& picture) {
  Gui& gui = current();
  gui.beginCall();
  if (gui.repainting()) gui.drawControl(rect, nullptr, &picture, skin().label, false);
}

void Gui::box(math::Rect rect, const std::string& text) {
  box(rect, text, skin().box);
}

void Gui::box(math::Rect rect, const std::string& text, const GuiStyle& style) {
  label(rect, text, style);
}

void Gui::box(math::Rect rect, const std::shared_ptr<Texture>& picture) {
  box(rect, picture, skin().box);
}

void Gui::box(math::Rect rect, const std::shared_ptr<Texture>& picture, const GuiStyle& style) {
  Gui& gui = current();
  gui.beginCall();
  if (gui.repainting()) gui.drawControl(rect, nullptr, &picture, style, false);
}

void Gui::drawTexture(math::Rect rect, const std::shared_ptr<Texture>& texture) {
  Gui& gui = current();
  gui.beginCall();
  if (gui.repainting() && texture) gui.drawQuad(rect, texture, math::Color::white());
}

// Without a picture the rectangle still takes presses, which makes an invisible button. The
// picture looks the same while held.
bool Gui::pictureButton(math::Rect rect, const std::shared_ptr<Texture>& picture) {
  Gui& gui = current();
  bool held = false;
  bool pressed = gui.buttonBehaviour(rect, held);
  if (gui.repainting() && picture) gui.drawQuad(rect, picture, math::Color::white());
  return pressed;
}

bool Gui::button(math::Rect rect, const std::string& text) {
  return button(rect, text, skin().button);
}

bool Gui::button(math::Rect rect, const std::string& text, const GuiStyle& style) {
  Gui& gui = current();
  bool held = false;
  // Must precede the drawing, because on Repaint this call is what fills `held` and so selects the
  // active style.
  bool pressed = gui.buttonBehaviour(rect, held);
  if (gui.repainting()) gui.drawControl(rect, &text, nullptr, style, held);
  return pressed;
}

bool Gui::button(math::Rect rect, const std::shared_ptr<Texture>& picture, const GuiStyle& style) {
  Gui& gui = current();
  bool held = false;
  bool pressed = gui.buttonBehaviour(rect, held);
  if (gui.repainting()) gui.drawControl(rect, nullptr, &picture, style, held);
  return pressed;
}

math::Color Gui::color() {
  return current().color_;
}

void Gui::setColor(math::Color c) {
  // Kept on the shared Gui, not per component, so it tints later drawing by other components too
  // until it is set again.
  current().color_ = c;
}

void Gui::setDepth(int depth) {
  current().engine_.setGuiDepth(depth);
}

GuiSkin& Gui::skin() {
  Gui& gui = current();
  // Passing null to setSkin brings the built-in skin back. Callers get the skin itself, so their
  // edits show in the controls that use it afterwards.
  return gui.skin_ ? *gui.skin_ : *gui.builtIn_;
}

void Gui::setSkin(std::shared_ptr<GuiSkin> skin) {
  current().skin_ = std::move(skin);
}

math::Rect Gui::screenRect() {
  math::Vec2 s = current().engine_.screenSize();
  return {0, 0, s.x, s.y};
}

// Positions count in tenths of the screen and sizes in eighths, each cell rounded down to whole
// pixels. On 1280 x 720, (1, 2, 3, 1) gives x 128, y 144, width 480 and height 90.
math::Rect Gui::gridRect(float fx, float fy, float fw, float fh) {
  math::Vec2 s = current().engine_.screenSize();
  int w = static_cast<int>(s.x), h = static_cast<int>(s.y);
  return {fx * float(w / 10), fy * float(h / 10), fw * float(w / 8), fh * float(h / 8)};
}

math::Vec2 Gui::calcSize(const std::string& text, const GuiStyle& style) {
  Gui& gui = current();
  math::Vec2 size{style.padding.left + style.padding.right,
                  style.padding.top + style.padding.bottom};
  auto font = gui.fontFor(style);
  // Without a font the padding alone is the size.
  if (!font) return size;
  TextRun base{"", style.fontSize, style.normal.textColor, style.bold};
  auto runs = style.richText ? RichText::parse(text, base) : RichText::plain(text, base);
  // Measured with wrap width 0, so the result is the unwrapped size even for a style with wordWrap
  // set.
  return size + TextLayout(*font, runs, 0).size();
}

GuiEvent& Gui::event() {
  return current().engine_.guiEvent();
}
