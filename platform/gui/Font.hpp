#pragma once
// A typeface family (a regular and a bold TrueType face) whose glyphs are baked on first use
// into atlas pages, one set of pages per pixel size and weight. The pages are textures whose red
// channel is the glyph coverage, drawn with Quad2D::alphaOnly. The game's standard family is
// DejaVu Sans, found at run time in RACER_FONT_DIR, content/fonts or the system font folders.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"

// One baked glyph of one size and weight.
struct Glyph {
  std::shared_ptr<Texture> texture;  // Atlas page; null for glyphs with nothing to draw (space).
  math::Rect uv;                     // Place in the page, 0..1, v down from the top.
  float left = 0, top = 0;  // Bitmap corner relative to the pen on the baseline, pixels, y down.
  float width = 0, height = 0;  // Bitmap size in pixels.
  float advance = 0;            // Pen advance in pixels.
  int index = 0;                // Glyph number in its face (for kerning).
};

class Font {
 public:
  // Family name of the standard font; its files are DejaVuSans.ttf and DejaVuSans-Bold.ttf.
  static constexpr const char* StandardName = "DejaVuSans";
  // Largest size baked; bigger sizes draw at this size.
  static constexpr int MaxSize = 256;

  // Reads the faces from TrueType files; with `bold` empty, bold text uses the regular face.
  // Throws ContentError naming the file that is missing or not a font.
  static std::shared_ptr<Font> load(const std::filesystem::path& regular,
                                    const std::filesystem::path& bold = {});
  // Folders searched for font files, in order: $RACER_FONT_DIR, content/fonts, then the usual
  // system folders of Debian, Fedora, Arch and Android.
  static std::vector<std::filesystem::path> searchFolders();
  // Full path of `fileName` in the first search folder that holds it; nullopt when none does.
  static std::optional<std::filesystem::path> findFile(const std::string& fileName);
  // The standard family from `assets` (loaded there on first use). When its files are missing,
  // writes one error line naming the folders searched and returns null, then and ever after.
  static std::shared_ptr<Font> standard(Assets& assets);

  // Fonts are shared through shared_ptr, never copied (their atlases are big).
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  // File name of the regular face, for messages.
  const std::string& name() const { return name_; }
  // Pixels from the baseline up to the top of the tallest letters at `size`.
  float ascent(int size, bool bold = false) const;
  // Pixels from the baseline down to the bottom of the lowest letters at `size` (positive).
  float descent(int size, bool bold = false) const;
  // Distance between the baselines of two lines at `size`, in pixels.
  float lineHeight(int size, bool bold = false) const;
  // The glyph of character `c` at `size` pixels (clamped to 1..MaxSize), baked on first use.
  // The reference stays valid as long as the font.
  const Glyph& glyph(char32_t c, int size, bool bold = false);
  // Extra pen advance in pixels between two glyphs of the same size and weight (usually <= 0).
  float kerning(const Glyph& left, const Glyph& right, int size, bool bold = false) const;
  // Width in pixels of the widest line of `utf8` at `size`.
  float measure(std::string_view utf8, int size, bool bold = false);
  // Splits `utf8` into lines no wider than `width` pixels, breaking at '\n' and between words
  // (inside a word only when it alone is too wide). Spaces at a break are dropped.
  std::vector<std::string> wrap(std::string_view utf8, int size, float width, bool bold = false);
  // Atlas pages baked so far for `size` and weight (one 512 x 512 texture each).
  size_t pageCount(int size, bool bold = false) const;

  // Reads one character of UTF-8 at `pos` and moves `pos` past it; malformed bytes read as
  // U+FFFD one byte at a time.
  static char32_t nextCodepoint(std::string_view utf8, size_t& pos);

 private:
  struct Face;
  struct Atlas;
  Font() = default;
  const Face& face(bool bold) const;
  static int clampSize(int size);

  std::string name_;
  std::unique_ptr<Face> regular_, bold_;
  std::map<std::pair<int, bool>, std::unique_ptr<Atlas>> atlases_;
};
