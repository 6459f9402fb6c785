/*
 * Checks that a skin described in JSON is laid over the built-in one, that mistakes are reported
 * with the file and the field, and that skins load by name through Assets. The first two groups of
 * tests parse descriptions held in memory. The last one writes real files into a temporary content
 * folder, which the RACER_CONTENT variable points at while the test runs.
 */
#include "platform/gui/GuiSkin.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Assets.hpp"

namespace {

// A single opaque white pixel. The tests compare only which texture object a style holds, so its
// content does not matter.
std::shared_ptr<Texture> picture(const std::string& name) {
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->width = t->height = 1;
  t->pixels.assign(4, 255);
  return t;
}

// Points the content root at a fresh folder for one test.
class ContentFolder {
 public:
  ContentFolder() {
    root_ =
        std::filesystem::temp_directory_path() / ("racer-skin-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "skins");
    // Kept as a copy, since the next call may invalidate what getenv returned.
    if (const char* old = std::getenv("RACER_CONTENT")) old_ = old;
    ::setenv("RACER_CONTENT", root_.c_str(), 1);
  }
  // Puts the variable back as it was. An empty old value counts as not set.
  ~ContentFolder() {
    if (old_.empty())
      ::unsetenv("RACER_CONTENT");
    else
      ::setenv("RACER_CONTENT", old_.c_str(), 1);
    std::filesystem::remove_all(root_);
  }
  // Only the skins folder exists below the root. A stream does not create folders, and a write
  // anywhere else would fail without a message.
  void write(const std::string& relative, const std::string& text) {
    std::ofstream(root_ / relative) << text;
  }

 private:
  std::filesystem::path root_;
  std::string old_;
};

}  // namespace

TEST(GuiSkin, ADescriptionChangesOnlyWhatItNames) {
  Assets assets;
  // Put into the assets under their names, so the description below can refer to them without
  // picture files on disk.
  auto up = picture("ui/button"), down = picture("ui/button_down");
  assets.put<Texture>("ui/button", up);
  assets.put<Texture>("ui/button_down", down);
  auto description = nlohmann::json::parse(R"({
    "label": { "fontSize": 18, "padding": [8, 0, 4, 2], "textColor": "#999999",
               "alignment": "MiddleRight", "richText": false, "bold": true },
    "button": { "background": "ui/button", "active": { "background": "ui/button_down" } },
    "box": { "padding": { "left": 1, "bottom": 5 }, "backgroundColor": [0, 0, 0, 0.5] }
  })");
  GuiSkin skin = GuiSkin::fromJson(description, "skins/hud.json", assets);
  GuiSkin builtIn = GuiSkin::builtIn();

  EXPECT_EQ(skin.label.fontSize, 18);
  EXPECT_EQ(skin.label.padding, (GuiPadding{8, 0, 4, 2}));
  // Hex 99 is 153, and 153 / 255 is 0.6. A colour without an alpha part is opaque.
  EXPECT_EQ(skin.label.normal.textColor, (math::Color{0.6f, 0.6f, 0.6f, 1}));
  EXPECT_EQ(skin.label.alignment, TextAnchor::MiddleRight);
  EXPECT_FALSE(skin.label.richText);
  EXPECT_TRUE(skin.label.bold);
  // The description does not mention word wrap, so the value of the built-in skin must come
  // through.
  EXPECT_EQ(skin.label.wordWrap, builtIn.label.wordWrap);

  EXPECT_EQ(skin.button.normal.background, up);
  EXPECT_EQ(skin.button.active.background, down);
  EXPECT_EQ(skin.button.active.textColor, skin.button.normal.textColor)
      << "a held button looks like the resting one where active says nothing";
  EXPECT_EQ(skin.button.alignment, builtIn.button.alignment);

  // In the object form the sides that are not named come out as 0. The order is the same as in the
  // list form, with left first and bottom last.
  EXPECT_EQ(skin.box.padding, (GuiPadding{1, 0, 0, 5}));
  EXPECT_EQ(skin.box.normal.backgroundColor, (math::Color{0, 0, 0, 0.5f}));
}

TEST(GuiSkin, MistakesNameTheFileAndTheField) {
  struct Case {
    const char* description;
    const char* field;
  };
  // Covers wrong types, values out of range, unknown names, a list of the wrong length and a
  // texture that does not exist. Nested fields are named by their full path, and a description
  // that is no object at all is reported as "(top)".
  const Case cases[] = {
      {R"({"label": {"fontSize": "18"}})", "label.fontSize"},
      {R"({"label": {"fontSize": 0}})", "label.fontSize"},
      {R"({"label": {"textColor": "#12"}})", "label.textColor"},
      {R"({"label": {"alignment": "Centre"}})", "label.alignment"},
      {R"({"label": {"wordWrap": 1}})", "label.wordWrap"},
      {R"({"label": {"padding": {"left": "x"}}})", "label.padding.left"},
      {R"({"label": {"padding": {"middle": 1}}})", "label.padding.middle"},
      {R"({"box": {"padding": [1, 2, 3]}})", "box.padding"},
      {R"({"box": {"colour": "#FFFFFF"}})", "box.colour"},
      {R"({"button": {"background": "no/such/texture"}})", "button.background"},
      {R"({"button": {"active": {"colour": "#FFFFFF"}}})", "button.active.colour"},
      {R"({"button": {"active": 3}})", "button.active"},
      {R"({"labels": {}})", "labels"},
      {R"({"font": 12})", "font"},
      {R"([1, 2])", "(top)"},
  };
  Assets assets;
  for (const Case& c : cases) {
    try {
      GuiSkin::fromJson(nlohmann::json::parse(c.description), "skins/bad.json", assets);
      ADD_FAILURE() << "accepted " << c.description;
    } catch (const ContentError& e) {
      std::string message = e.what();
      // Tests for a prefix. The colon after the field matters: without it an error for
      // label.padding.left would also match label.padding.
      EXPECT_EQ(message.rfind(std::string("skins/bad.json: ") + c.field + ":", 0), 0u) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
    }
  }
}

TEST(GuiSkin, LoadsAsAnAssetFromTheSkinsFolder) {
  // Declared before the assets, so the folder and the variable outlast them.
  ContentFolder content;
  content.write("skins/hud.json", R"({"label": {"fontSize": 22}})");
  // Cut off after the colon, so the file exists but does not parse.
  content.write("skins/broken.json", R"({"label": )");
  Assets assets;
  auto skin = assets.get<GuiSkin>("hud");
  EXPECT_EQ(skin->label.fontSize, 22);
  EXPECT_EQ(skin->name, "hud");
  // The path below the content root, with its extension, finds the same skin as the short name.
  EXPECT_EQ(assets.get<GuiSkin>("skins/hud.json")->label.fontSize, 22);
  EXPECT_EQ(assets.get<GuiSkin>("hud"), skin) << "loaded once, then shared";

  for (const char* name : {"missing", "broken"}) {
    try {
      assets.get<GuiSkin>(name);
      ADD_FAILURE() << name << " loaded";
    } catch (const ContentError& e) {
      // Whether the file is absent or malformed, the error must contain its path below the content
      // root.
      EXPECT_NE(std::string(e.what()).find(std::string("skins/") + name + ".json"),
                std::string::npos)
          << e.what();
    }
  }
}
