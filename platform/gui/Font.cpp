/*
 * Loads TrueType faces through stb_truetype, after checking their tables against the file's
 * length, and bakes glyph coverage into texture pages as characters are asked for. A static
 * initializer registers the loader through which Assets turns a name into a Font; it relies on
 * findFile and searchFolders to choose the files. glyph picks the atlas of a size and weight,
 * bakes what that atlas lacks and keeps the result there. Metrics stay in font units and are
 * scaled on request, while measure and wrap leave line building to TextLayout.
 */
#include "platform/gui/Font.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/core/Assets.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/TextLayout.hpp"

namespace {

constexpr int PageSize = 512;
constexpr int GlyphGap = 1;  // Empty pixels between glyphs so filtering never bleeds.

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path.string() + ": cannot open the font file");
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Most significant byte first, as TrueType stores its numbers: bytes 01 02 give 258. Nothing is
// bounds-checked here, so callers compare with the size of `d` beforehand.
uint32_t bigEndian(const std::vector<uint8_t>& d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | d[at + i];
  return v;
}

// stb_truetype reads wherever a font's tables say, without checking the file's length, so a
// file cut short would be read past its end. Every table the directory at `offset` lists must
// lie inside the file; empty when it does, otherwise what is wrong.
std::string tableDirectoryProblem(const std::vector<uint8_t>& d, int offset) {
  const size_t start = static_cast<size_t>(offset);
  // The directory is a 12-byte header, with the table count at byte 4, followed by 16 bytes per
  // table. Ten tables need 12 + 160 = 172 bytes from `start`.
  if (start + 12 > d.size()) return "the table directory is cut off";
  const uint32_t tables = bigEndian(d, start + 4, 2);
  if (start + 12 + 16 * size_t{tables} > d.size()) return "the table directory is cut off";
  for (uint32_t i = 0; i < tables; ++i) {
    const size_t record = start + 12 + 16 * size_t{i};
    // Offset and length are 32-bit values from the file, so they are added in 64 bits: 0xFFFFFFFF
    // + 2 would wrap to 1 in 32 bits and pass the check.
    const uint64_t end = uint64_t{bigEndian(d, record + 8, 4)} + bigEndian(d, record + 12, 4);
    if (end > d.size()) {
      const std::string tag(reinterpret_cast<const char*>(&d[record]), 4);
      return "table '" + tag + "' runs past the end of the file (cut short?)";
    }
  }
  return {};
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Asset names are either a family ("DejaVuSans": DejaVuSans.ttf plus DejaVuSans-Bold.ttf if
// present) or one file under the content root ("fonts/Title.ttf").
const bool fontLoaderRegistered = [] {
  Assets::registerLoader<Font>([](Assets&, const std::string& name) {
    if (endsWith(name, ".ttf")) return Font::load(Assets::pathOf(name));
    auto regular = Font::findFile(name + ".ttf");
    if (!regular) {
      std::string folders;
      for (auto& f : Font::searchFolders()) folders += (folders.empty() ? "" : ", ") + f.string();
      throw ContentError("font " + name + ".ttf not found in " + folders +
                         " (install fonts-dejavu-core or set RACER_FONT_DIR)");
    }
    // The bold file is looked up on its own, so it may come from another folder. Without one the
    // path is empty, which load takes as "no bold face".
    return Font::load(*regular, Font::findFile(name + "-Bold.ttf").value_or(""));
  });
  return true;
}();

}  // namespace

struct Font::Face {
  // `info` keeps a pointer into these bytes, so they must stay unmoved and unchanged as long as
  // the face is used.
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // Font units.
  // `size` is pixels per em: with 2048 units per em, size 16 gives a factor of 16 / 2048 = 1/128.
  float scale(int size) const { return stbtt_ScaleForMappingEmToPixels(&info, float(size)); }
};

struct Font::Atlas {
  std::vector<std::shared_ptr<Texture>> pages;
  int x = 0, y = 0, rowHeight = 0;  // Shelf packing cursor in the last page.
  // Map nodes do not move when others are inserted, which keeps the references returned by glyph
  // valid.
  std::map<char32_t, Glyph> glyphs;
};

// Defined here because unique_ptr can delete Face and Atlas only where they are complete types.
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::filesystem::path& regular,
                                 const std::filesystem::path& bold) {
  auto openFace = [](const std::filesystem::path& path) {
    auto face = std::make_unique<Face>();
    face->data = readFile(path);
    // stb_truetype trusts its input; a file shorter than a font header (or a collection's
    // header) is refused first.
    const auto& d = face->data;
    // A collection needs 16 bytes, since the offset of its first font sits in bytes 12 to 15; a
    // single font needs 12. Only the first font of a collection is used.
    const bool collection = d.size() >= 4 && std::equal(d.begin(), d.begin() + 4, "ttcf");
    int offset =
        d.size() < (collection ? 16u : 12u) ? -1 : stbtt_GetFontOffsetForIndex(d.data(), 0);
    if (offset < 0) throw ContentError(path.string() + ": not a TrueType font");
    // Must come before stbtt_InitFont, which follows this same directory to find its tables.
    if (std::string problem = tableDirectoryProblem(face->data, offset); !problem.empty())
      throw ContentError(path.string() + ": not a usable TrueType font: " + problem);
    if (!stbtt_InitFont(&face->info, face->data.data(), offset))
      throw ContentError(path.string() + ": not a TrueType font");
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    return face;
  };
  std::shared_ptr<Font> font(new Font());
  font->name_ = regular.filename().string();
  font->regular_ = openFace(regular);
  // A bold file that is named must load: if it is broken, the whole load throws instead of falling
  // back to the regular face.
  if (!bold.empty()) font->bold_ = openFace(bold);
  return font;
}

std::vector<std::filesystem::path> Font::searchFolders() {
  std::vector<std::filesystem::path> folders;
  if (const char* dir = std::getenv("RACER_FONT_DIR"); dir && *dir) folders.emplace_back(dir);
  folders.push_back(Assets::pathOf("fonts"));
  for (const char* dir :
       {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
        "/usr/share/fonts/truetype", "/usr/local/share/fonts", "/system/fonts"})
    folders.emplace_back(dir);
  if (const char* home = std::getenv("HOME"); home && *home)
    folders.push_back(std::filesystem::path(home) / ".local/share/fonts");
  return folders;
}

std::optional<std::filesystem::path> Font::findFile(const std::string& fileName) {
  for (auto& folder : searchFolders()) {
    std::error_code ec;
    auto path = folder / fileName;
    // With the error code, a folder that is missing or unreadable counts as no match instead of
    // throwing, and the search goes on.
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return std::nullopt;
}

std::shared_ptr<Font> Font::standard(Assets& assets) {
  // Font files do not appear while the game runs: after one miss (and its one error line) the
  // folders are not searched again, however many engines and texts ask.
  static bool missing = false;
  if (missing) return nullptr;
  try {
    return assets.get<Font>(StandardName);
  } catch (const ContentError& e) {
    logError({}, std::string(e.what()) + "; text is not drawn");
    // Set for any ContentError that arrives here, so a file that exists but is unusable also ends
    // the attempts.
    missing = true;
    return nullptr;
  }
}

const Font::Face& Font::face(bool bold) const {
  return bold && bold_ ? *bold_ : *regular_;
}

int Font::clampSize(int size) {
  return std::clamp(size, 1, MaxSize);
}

float Font::ascent(int size, bool bold) const {
  const Face& f = face(bold);
  return float(f.ascent) * f.scale(clampSize(size));
}

float Font::descent(int size, bool bold) const {
  const Face& f = face(bold);
  return float(-f.descent) * f.scale(clampSize(size));
}

float Font::lineHeight(int size, bool bold) const {
  const Face& f = face(bold);
  // Descent is negative in font units, so subtracting it adds to the height: 1900 - (-480) + 0 =
  // 2380 units, about 18.6 pixels at a scale of 1/128.
  return float(f.ascent - f.descent + f.lineGap) * f.scale(clampSize(size));
}

const Glyph& Font::glyph(char32_t c, int size, bool bold) {
  // Size and weight are reduced to what is really drawn before they become the atlas key. Sizes
  // 300 and 256 then share one atlas, and bold text without a bold face reuses the regular glyphs.
  // pageCount has to build its key the same way.
  size = clampSize(size);
  bold = bold && bold_;
  auto& atlasSlot = atlases_[{size, bold}];
  if (!atlasSlot) atlasSlot = std::make_unique<Atlas>();
  Atlas& atlas = *atlasSlot;
  if (auto it = atlas.glyphs.find(c); it != atlas.glyphs.end()) return it->second;

  const Face& f = face(bold);
  float scale = f.scale(size);
  Glyph g;
  // A character the face lacks gives index 0, the font's missing-glyph shape, which is baked and
  // kept like any other.
  g.index = stbtt_FindGlyphIndex(&f.info, int(c));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&f.info, g.index, &advance, &bearing);
  g.advance = float(advance) * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The box is relative to the pen with y down, so a letter standing 12 pixels above the baseline
  // has y0 = -12 and y1 = 0.
  stbtt_GetGlyphBitmapBox(&f.info, g.index, scale, scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    // Shelf packing: fill a row left to right, open a new row below, a new page when full.
    if (atlas.pages.empty() || atlas.x + w + GlyphGap > PageSize) {
      // For example, at x = 500 a glyph 12 wide would need 500 + 12 + 1 = 513 columns, so it
      // starts the next row.
      atlas.x = 0;
      atlas.y += atlas.rowHeight;
      atlas.rowHeight = 0;
    }
    // Tested after the row break, because moving down a row may be what runs out of page. Earlier
    // pages stay in the list and are not filled further.
    if (atlas.pages.empty() || atlas.y + h + GlyphGap > PageSize) {
      auto page = std::make_shared<Texture>();
      page->name = name_ + " " + std::to_string(size) + (bold ? " bold" : "") + " page " +
                   std::to_string(atlas.pages.size());
      page->width = page->height = PageSize;
      page->pixels.assign(size_t(PageSize) * PageSize * 4, 0);
      page->mipmaps = false;
      page->repeat = false;
      atlas.pages.push_back(page);
      atlas.x = atlas.y = atlas.rowHeight = 0;
    }
    Texture& page = *atlas.pages.back();
    std::vector<uint8_t> coverage(size_t(w) * h);
    stbtt_MakeGlyphBitmap(&f.info, coverage.data(), w, h, w, scale, scale, g.index);
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) {
        uint8_t v = coverage[size_t(row) * w + col];
        // Four bytes per pixel: column 3 of row 2 starts at (2 * 512 + 3) * 4 = 4108.
        uint8_t* px = &page.pixels[(size_t(atlas.y + row) * PageSize + atlas.x + col) * 4];
        px[0] = px[1] = px[2] = px[3] = v;
      }
    // Glyphs keep being added to a page that is already in use, so each addition marks its pixels
    // as changed.
    ++page.version;
    g.texture = atlas.pages.back();
    g.uv = {float(atlas.x) / PageSize, float(atlas.y) / PageSize, float(w) / PageSize,
            float(h) / PageSize};
    g.left = float(x0);
    g.top = float(y0);
    g.width = float(w);
    g.height = float(h);
    atlas.x += w + GlyphGap;
    atlas.rowHeight = std::max(atlas.rowHeight, h + GlyphGap);
  }
  // Glyphs with an empty box are stored too, with no texture but their real advance, so a space is
  // measured only once.
  return atlas.glyphs.emplace(c, g).first->second;
}

float Font::kerning(const Glyph& left, const Glyph& right, int size, bool bold) const {
  const Face& f = face(bold);
  // Glyph indexes belong to one face, so `bold` must be the weight both glyphs were fetched with.
  return float(stbtt_GetGlyphKernAdvance(&f.info, left.index, right.index)) *
         f.scale(clampSize(size));
}

float Font::measure(std::string_view utf8, int size, bool bold) {
  TextRun run{std::string(utf8), size, math::Color::white(), bold};
  return TextLayout(*this, {run}, 0).size().x;
}

std::vector<std::string> Font::wrap(std::string_view utf8, int size, float width, bool bold) {
  TextRun run{std::string(utf8), size, math::Color::white(), bold};
  return TextLayout(*this, {run}, std::max(width, 1.0f)).lineTexts();
}

size_t Font::pageCount(int size, bool bold) const {
  auto it = atlases_.find({clampSize(size), bold && bold_});
  // find instead of operator[] keeps this query from creating an empty atlas.
  return it == atlases_.end() ? 0 : it->second->pages.size();
}

// `pos` must be below s.size() on entry; the first byte is read unchecked.
char32_t Font::nextCodepoint(std::string_view s, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  // The leading bits tell how many bytes follow: 110 one, 1110 two, 11110 three. Anything else,
  // such as a stray continuation byte, gives -1.
  int extra = (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || pos + extra >= s.size()) {
    ++pos;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F, so c
  // goes from 0x2 to 0x82 and then to 0x20AC, the euro sign.
  char32_t c = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(pos + k);
    if ((b & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so an ordinary letter that interrupts a broken sequence is
      // still read by the next call.
      ++pos;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  pos += extra + 1;
  return c;
}
