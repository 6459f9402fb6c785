/*
 * Turns a JSON description into a set of GUI styles laid over built-in defaults. Loading goes from
 * an asset name to a file path, then to parsed JSON, then through a reader that walks the fields
 * and writes the given ones into a copy of the defaults. Textures and fonts named on the way are
 * fetched from the asset store during the load, so a name the store rejects fails there and not in
 * a later draw. A field that cannot be used throws a ContentError, and the half-filled skin is
 * dropped with it.
 */
#include "platform/gui/GuiSkin.hpp"

#include "platform/core/Assets.hpp"
#include "platform/core/json_file.hpp"
#include "platform/gui/RichText.hpp"

namespace {

// Runs during static initialisation; the bool exists to give the registration a place to run.
const bool skinLoaderRegistered = [] {
  Assets::registerLoader<GuiSkin>(&GuiSkin::load);
  return true;
}();

// Reads one skin file; every failure names the file and the field being read.
class SkinReader {
 public:
  SkinReader(const std::string& file, Assets& assets) : file_(file), assets_(assets) {}

  // Marked noreturn so that the readers below can end in a call to it without returning a value.
  // Nested fields arrive as a dotted path, such as button.active.textColor.
  [[noreturn]] void fail(const std::string& field, const std::string& what) const {
    throw ContentError(file_ + ": " + field + ": " + what);
  }

  math::Color color(const nlohmann::json& j, const std::string& field) const {
    if (j.is_string()) {
      if (auto c = RichText::parseColor(j.get<std::string>())) return *c;
      fail(field, "\"" + j.get<std::string>() + "\" is not #RRGGBB, #RRGGBBAA or a colour name");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      // Alpha starts at 1, so [1, 0.5, 0] gives an opaque colour and a fourth number replaces the
      // 1.
      float v[4] = {1, 1, 1, 1};
      for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) fail(field, "colour components must be numbers in 0..1");
        v[i] = j[i].get<float>();
      }
      return {v[0], v[1], v[2], v[3]};
    }
    fail(field, std::string("expected a colour, got ") + j.type_name());
  }

  std::shared_ptr<Texture> texture(const nlohmann::json& j, const std::string& field) const {
    // An explicit null is a valid value meaning no texture, and style() still counts it as setting
    // the resting look.
    if (j.is_null()) return nullptr;
    if (!j.is_string()) fail(field, std::string("expected a texture name, got ") + j.type_name());
    try {
      return assets_.get<Texture>(j.get<std::string>());
    } catch (const ContentError& e) {
      // Thrown again with the skin file and field in front, so that the message also says which
      // field asked for the texture.
      fail(field, e.what());
    }
  }

  std::shared_ptr<Font> font(const nlohmann::json& j, const std::string& field) const {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) fail(field, std::string("expected a font name, got ") + j.type_name());
    try {
      return assets_.get<Font>(j.get<std::string>());
    } catch (const ContentError& e) {
      fail(field, e.what());
    }
  }

  // Writes just the keys present and leaves the other members of s as they were, so an active
  // block can change one property of a look copied from the resting state.
  void state(GuiStyleState& s, const nlohmann::json& j, const std::string& field) const {
    if (!j.is_object()) fail(field, std::string("expected an object, got ") + j.type_name());
    for (auto& [key, value] : j.items()) {
      std::string f = field + "." + key;
      if (key == "textColor")
        s.textColor = color(value, f);
      else if (key == "background")
        s.background = texture(value, f);
      else if (key == "backgroundColor")
        s.backgroundColor = color(value, f);
      else
        fail(f, "unknown field (textColor, background, backgroundColor)");
    }
  }

  void style(GuiStyle& s, const nlohmann::json& j, const std::string& field) const {
    if (!j.is_object()) fail(field, std::string("expected an object, got ") + j.type_name());
    auto boolean = [&](const nlohmann::json& v, const std::string& f) {
      if (!v.is_boolean()) fail(f, std::string("expected true or false, got ") + v.type_name());
      return v.get<bool>();
    };
    bool restingLookSet = false;
    for (auto& [key, value] : j.items()) {
      std::string f = field + "." + key;
      if (key == "font") {
        s.font = font(value, f);
      } else if (key == "fontSize") {
        // JSON numbers written with a fraction are stored as floats, so 18.0 is refused here as
        // well as 0 and -4.
        if (!value.is_number_integer() || value.get<int>() <= 0)
          fail(f, "expected a whole number of pixels above 0");
        s.fontSize = value.get<int>();
      } else if (key == "bold") {
        s.bold = boolean(value, f);
      } else if (key == "wordWrap") {
        s.wordWrap = boolean(value, f);
      } else if (key == "richText") {
        s.richText = boolean(value, f);
      } else if (key == "alignment") {
        auto a = value.is_string() ? textAnchorFromName(value.get<std::string>()) : std::nullopt;
        if (!a) fail(f, "expected one of UpperLeft ... LowerRight");
        s.alignment = *a;
      } else if (key == "padding") {
        s.padding = padding(value, f);
      } else if (key == "textColor" || key == "background" || key == "backgroundColor") {
        // Wraps the pair in a one-key object so that state() does the parsing. Passing the style's
        // own field keeps the error path at label.textColor, with no extra level.
        state(s.normal, nlohmann::json{{key, value}}, field);
        restingLookSet = true;
      } else if (key != "active") {
        fail(f, "unknown field");
      }
    }
    // A held button looks like the resting one, with what "active" changes.
    if (restingLookSet) s.active = s.normal;
    // Applied after the copy above, which would overwrite an active block read earlier. A button
    // that sets just a background therefore loses the built-in darker held colours, while one that
    // sets just active keeps those it does not name.
    if (j.contains("active")) state(s.active, j["active"], field + ".active");
  }

  GuiPadding padding(const nlohmann::json& j, const std::string& field) const {
    auto number = [&](const nlohmann::json& v, const std::string& f) {
      if (!v.is_number()) fail(f, std::string("expected a number of pixels, got ") + v.type_name());
      return v.get<float>();
    };
    // Starts from zero and not from the padding the style had: an object with just left = 8 gives
    // 8, 0, 0, 0, even for a button whose default is 6, 6, 3, 3.
    GuiPadding p;
    // An array of another length falls through to the object check below and is refused there.
    if (j.is_array() && j.size() == 4) {
      p.left = number(j[0], field + "[0]");
      p.right = number(j[1], field + "[1]");
      p.top = number(j[2], field + "[2]");
      p.bottom = number(j[3], field + "[3]");
      return p;
    }
    if (!j.is_object()) fail(field, "expected [left, right, top, bottom] or an object");
    for (auto& [key, value] : j.items()) {
      float* slot = key == "left"     ? &p.left
                    : key == "right"  ? &p.right
                    : key == "top"    ? &p.top
                    : key == "bottom" ? &p.bottom
                                      : nullptr;
      if (!slot) fail(field + "." + key, "unknown side (left, right, top, bottom)");
      *slot = number(value, field + "." + key);
    }
    return p;
  }

 private:
  std::string file_;
  Assets& assets_;
};

}  // namespace

// Returns a new skin by value, so fromJson can overwrite its fields without touching another skin.
GuiSkin GuiSkin::builtIn() {
  GuiSkin skin;
  skin.name = "built-in";
  skin.label.padding = {3, 3, 3, 3};
  skin.label.wordWrap = true;

  skin.box.alignment = TextAnchor::UpperCenter;
  skin.box.padding = {4, 4, 4, 4};
  skin.box.wordWrap = true;
  skin.box.normal.backgroundColor = {0.1f, 0.1f, 0.1f, 0.6f};

  skin.button.alignment = TextAnchor::MiddleCenter;
  // Left, right, top, bottom: 6 pixels at the sides, 3 above and below.
  skin.button.padding = {6, 6, 3, 3};
  skin.button.normal.backgroundColor = {0.3f, 0.3f, 0.3f, 0.8f};
  skin.button.active.backgroundColor = {0.15f, 0.15f, 0.15f, 0.9f};
  skin.button.active.textColor = {0.85f, 0.85f, 0.85f, 1};
  return skin;
}

GuiSkin GuiSkin::fromJson(const nlohmann::json& description, const std::string& file,
                          Assets& assets) {
  SkinReader reader(file, assets);
  if (!description.is_object()) reader.fail("(top)", "expected an object of styles");
  // Starting from the defaults makes every key optional: an empty object yields the built-in look
  // under the file's name.
  GuiSkin skin = builtIn();
  skin.name = file;
  for (auto& [key, value] : description.items()) {
    if (key == "font")
      skin.font = reader.font(value, key);
    else if (key == "label")
      reader.style(skin.label, value, key);
    else if (key == "box")
      reader.style(skin.box, value, key);
    else if (key == "button")
      reader.style(skin.button, value, key);
    else
      reader.fail(key, "unknown field (font, label, box, button)");
  }
  return skin;
}

std::shared_ptr<GuiSkin> GuiSkin::load(Assets& assets, const std::string& name) {
  std::string relative = name;
  // rfind from position 0 tests just the front of the string. "hud" becomes "skins/hud" here and
  // "skins/hud.json" below, and a name that already has either part does not get it twice.
  if (relative.rfind("skins/", 0) != 0) relative = "skins/" + relative;
  if (relative.size() < 5 || relative.compare(relative.size() - 5, 5, ".json") != 0)
    relative += ".json";
  auto path = Assets::pathOf(relative);
  auto skin = std::make_shared<GuiSkin>(fromJson(readJsonFile(path), path.string(), assets));
  // fromJson has set the name to the file path; the loaded skin goes by the name it was asked for
  // instead.
  skin->name = name;
  return skin;
}
