/*
 * Tests text from the font file to placed glyphs: finding and loading faces, baking glyphs into
 * atlas pages for each size, measuring and wrapping lines, and laying out runs inside a rectangle.
 * Most tests need the DejaVu fonts and are skipped on machines without them. Expected widths are
 * taken from the font's own measure, so they do not depend on exact glyph sizes. The tests of
 * broken, cut and missing fonts check that loading ends in a ContentError that names the file.
 */
#include "platform/gui/Font.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gui/TextLayout.hpp"

namespace {

// The standard regular and bold faces, or null when the machine has no DejaVu fonts.
std::shared_ptr<Font> standardFont() {
  auto regular = Font::findFile("DejaVuSans.ttf");
  auto bold = Font::findFile("DejaVuSans-Bold.ttf");
  // Both faces are needed; with only one installed the tests are skipped as well.
  if (!regular || !bold) return nullptr;
  return Font::load(*regular, *bold);
}

// A macro, because GTEST_SKIP returns from the function it stands in: inside a helper it would end
// only the helper. It also declares the font variable in the test's own scope.
#define REQUIRE_FONT(font)    \
  auto font = standardFont(); \
  if (!font) GTEST_SKIP() << "DejaVuSans.ttf not installed (package fonts-dejavu-core)"

// Greatest coverage inside a glyph's place in its atlas page.
int peakCoverage(const Glyph& g) {
  // Needs a glyph that has a texture; a space has none, so it must not be passed in.
  const Texture& page = *g.texture;
  // The texture coordinates are fractions of the page, so multiplying by the page size gives
  // pixels again. Each pixel takes four bytes, of which the loop reads the first.
  int x0 = int(g.uv.x * page.width), y0 = int(g.uv.y * page.height);
  int peak = 0;
  for (int y = y0; y < y0 + int(g.height); ++y)
    for (int x = x0; x < x0 + int(g.width); ++x)
      peak = std::max(peak, int(page.pixels[(size_t(y) * page.width + x) * 4]));
  return peak;
}

math::Rect bounds(const std::vector<PlacedGlyph>& glyphs) {
  // Starts far outside any real position, so the first glyph sets all four edges. An empty list
  // would give a rectangle with a negative size.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto& g : glyphs) {
    x0 = std::min(x0, g.rect.x);
    y0 = std::min(y0, g.rect.y);
    x1 = std::max(x1, g.rect.x + g.rect.width);
    y1 = std::max(y1, g.rect.y + g.rect.height);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

TEST(Font, BakesGlyphsOnceIntoCoverageAtlases) {
  REQUIRE_FONT(font);
  const Glyph& a = font->glyph('A', 32);
  ASSERT_NE(a.texture, nullptr);
  EXPECT_GT(peakCoverage(a), 200) << "the letter's pixels are covered";
  EXPECT_GT(a.height, 15);
  EXPECT_LT(a.top, 0) << "a capital rises above the baseline";
  // Compares addresses: the second call must return the same stored glyph, not an equal copy.
  EXPECT_EQ(&font->glyph('A', 32), &a) << "the second ask finds the baked glyph";
  EXPECT_EQ(font->pageCount(32), 1u);
  // Asking for the page count does not bake anything by itself.
  EXPECT_EQ(font->pageCount(33), 0u) << "other sizes are baked only when asked for";

  const Glyph& space = font->glyph(' ', 32);
  // A space has nothing to draw, hence no texture, but it still moves the pen forward.
  EXPECT_EQ(space.texture, nullptr);
  EXPECT_GT(space.advance, 5);
}

TEST(Font, FillsNewPagesWhenOnePageIsFull) {
  REQUIRE_FONT(font);
  // Bakes 559 code points at a large size, more than one page can hold.
  for (char32_t c = 0x21; c < 0x250; ++c) font->glyph(c, 120);
  EXPECT_GT(font->pageCount(120), 1u);
  const Glyph& late = font->glyph(0x24F, 120);
  // The last two glyphs were baked one after the other, so they are expected on the same page.
  EXPECT_EQ(late.texture, font->glyph(0x24E, 120).texture);
}

TEST(Font, MetricsFollowTheSize) {
  REQUIRE_FONT(font);
  EXPECT_NEAR(font->lineHeight(20), 2 * font->lineHeight(10), 0.01f);
  EXPECT_GT(font->lineHeight(20), 20) << "lines are taller than the em";
  EXPECT_LT(font->lineHeight(20), 30);
  EXPECT_NEAR(font->ascent(20) + font->descent(20), font->lineHeight(20), 2.0f);
  float small = font->measure("Takedown", 16), large = font->measure("Takedown", 32);
  EXPECT_NEAR(large, 2 * small, 3.0f);
  EXPECT_GT(font->measure("WWWW", 20, true), font->measure("WWWW", 20)) << "bold is wider";
  EXPECT_EQ(font->measure("ab\nabcd", 20), font->measure("abcd", 20)) << "widest line counts";
  EXPECT_EQ(font->measure("ab  ", 20), font->measure("ab", 20)) << "trailing spaces do not";
}

TEST(Font, WrapsBetweenWordsWithinTheWidth) {
  REQUIRE_FONT(font);
  std::string text = "the quick brown fox jumps over the lazy dog";
  // Exactly three words wide, plus one unit of slack so that rounding cannot push the third word
  // to the next line.
  float width = font->measure("the quick brown", 16) + 1;
  auto lines = font->wrap(text, 16, width);
  EXPECT_EQ(lines, (std::vector<std::string>{"the quick brown", "fox jumps over", "the lazy dog"}));
  for (auto& line : lines) EXPECT_LE(font->measure(line, 16), width) << line;

  // A word too long for a line is broken inside; explicit breaks and empty lines stay.
  auto broken = font->wrap("abcdefghij", 16, font->measure("abcd", 16) + 1);
  EXPECT_EQ(broken, (std::vector<std::string>{"abcd", "efgh", "ij"}));
  // The width is far more than the words need, so only the line breaks in the text split it, and
  // the empty line between them is kept.
  EXPECT_EQ(font->wrap("one\n\ntwo", 16, 1000), (std::vector<std::string>{"one", "", "two"}));
}

TEST(Font, ReadsUtf8AndReplacesBrokenBytes) {
  // One, two, three and four byte sequences, then 0xFF, which never occurs in UTF-8, and last a
  // lead byte whose second byte is cut off. The bytes C3 A9, for example, give 0xE9. Each broken
  // byte becomes 0xFFFD, and the z after the first one is still read.
  std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFFz\xC3";
  std::vector<char32_t> got;
  // nextCodepoint moves pos forward itself. It has to do so for a broken byte too, or this loop
  // would never end.
  for (size_t pos = 0; pos < text.size();) got.push_back(Font::nextCodepoint(text, pos));
  EXPECT_EQ(got, (std::vector<char32_t>{'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, 'z', 0xFFFD}));
}

TEST(Font, LoadingSomethingThatIsNotAFontNamesTheFile) {
  try {
    // This source file serves as a file that exists but is no font.
    Font::load(__FILE__);
    FAIL() << "a source file loaded as a font";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Font_test.cpp"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Font::load("/no/such/font.ttf"), ContentError);
}

// A font file cut short (a broken download or copy) is refused with its name, or, when what is
// left still holds every table the face needs, draws; it never reads past the file's end.
TEST(Font, ATruncatedFontFileIsRefusedOrDrawsButNeverReadsPastItsEnd) {
  auto regular = Font::findFile("DejaVuSans.ttf");
  if (!regular) GTEST_SKIP() << "DejaVuSans.ttf not installed (package fonts-dejavu-core)";
  std::ifstream in(*regular, std::ios::binary);
  const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto cut =
      std::filesystem::temp_directory_path() / ("font_cut_" + std::to_string(getpid()) + ".ttf");
  // Lengths from a few bytes up to one byte short of the whole file, so that the cut falls at very
  // different places.
  for (size_t length : {size_t{11}, size_t{12}, size_t{200}, size_t{4096}, whole.size() / 3,
                        whole.size() / 2, whole.size() - 1}) {
    // The temporary stream replaces the previous cut and closes at the end of the statement, so
    // the file is complete before it is loaded.
    std::ofstream(cut, std::ios::binary).write(whole.data(), std::streamsize(length));
    try {
      auto font = Font::load(cut);
      TextRun run;
      run.text = "Ag\u00e9";
      // Laying out text makes the font look up its glyphs, so a cut that loading lets through is
      // still put to use.
      TextLayout(*font, {run}, 0);
      // Only the last byte may go unmissed: it can be a table's padding.
      EXPECT_EQ(length, whole.size() - 1) << "a font cut to " << length << " bytes loaded";
    } catch (const ContentError& e) {
      // A refusal is only right if it names the cut file.
      EXPECT_NE(std::string(e.what()).find(cut.filename().string()), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove(cut);
}

TEST(TextLayout, PlacesLinesByTheNineAnchors) {
  REQUIRE_FONT(font);
  std::vector<TextRun> runs{{"Mm", 20, math::Color::white(), false}};
  math::Rect area{100, 50, 300, 200};
  TextLayout layout(*font, runs, 0);
  struct Case {
    TextAnchor anchor;
    float fx, fy;  // Expected place of the text box as a fraction of the free space.
  };
  const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},      {TextAnchor::UpperCenter, 0.5f, 0},
                        {TextAnchor::MiddleRight, 1, 0.5f}, {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                        {TextAnchor::LowerLeft, 0, 1},      {TextAnchor::LowerRight, 1, 1}};
  // The ink of a letter does not start exactly at the corner of its box. The cases therefore
  // compare shifts from this placement, not absolute positions.
  math::Rect reference = bounds(layout.place(area, TextAnchor::UpperLeft));
  for (const Case& c : cases) {
    math::Rect b = bounds(layout.place(area, c.anchor));
    // The free space is the area minus the text box. MiddleRight, with fractions 1 and 0.5, moves
    // the text by all of the free width and half of the free height.
    float dx = (area.width - layout.size().x) * c.fx, dy = (area.height - layout.size().y) * c.fy;
    EXPECT_NEAR(b.x - reference.x, dx, 1.0f) << textAnchorName(c.anchor);
    EXPECT_NEAR(b.y - reference.y, dy, 1.0f) << textAnchorName(c.anchor);
  }
  EXPECT_GE(reference.x, area.x);
  EXPECT_GE(reference.y, area.y);
}

TEST(TextLayout, MixedSizesShareABaselineAndKeepTheirColours) {
  REQUIRE_FONT(font);
  math::Color grey{0.6f, 0.6f, 0.6f, 1};
  // Glyphs 0 and 1 come from the large run, 2 and 3 from the small one, so the two capitals are 0
  // and 2.
  std::vector<TextRun> runs{{"Hx", 36, math::Color::white(), false}, {"Hx", 12, grey, false}};
  TextLayout layout(*font, runs, 0);
  auto glyphs = layout.place({0, 0, 500, 100}, TextAnchor::UpperLeft);
  ASSERT_EQ(glyphs.size(), 4u);
  // The bottoms of the two capitals H sit on the same line.
  EXPECT_NEAR(glyphs[0].rect.y + glyphs[0].rect.height, glyphs[2].rect.y + glyphs[2].rect.height,
              1.0f);
  // The sizes differ by a factor of three, so more than twice the height leaves room for rounding.
  EXPECT_GT(glyphs[0].rect.height, 2 * glyphs[2].rect.height);
  EXPECT_EQ(glyphs[0].color, math::Color::white());
  EXPECT_EQ(glyphs[3].color, grey);
  EXPECT_EQ(layout.lineCount(), 1u);
  // The tallest run on the line decides its height.
  EXPECT_NEAR(layout.size().y, font->lineHeight(36), 0.01f);
}

TEST(TextLayout, AnchorNamesReadBackCaseInsensitively) {
  // Relies on the anchors being numbered 0 to 8 without gaps.
  for (int i = 0; i < 9; ++i) {
    auto a = static_cast<TextAnchor>(i);
    EXPECT_EQ(textAnchorFromName(textAnchorName(a)), a);
  }
  EXPECT_EQ(textAnchorFromName("middlecenter"), TextAnchor::MiddleCenter);
  // An unknown name gives an empty result, not an exception or a default anchor.
  EXPECT_EQ(textAnchorFromName("Centre"), std::nullopt);
}

TEST(Font, AMissingFamilyIsOneLineNamingWhereItLooked) {
  Assets assets;
  try {
    assets.get<Font>("NoSuchFamily");
    FAIL() << "a missing family loaded";
  } catch (const ContentError& e) {
    std::string message = e.what();
    // The line has to help someone fix the machine: the file wanted, a folder searched, the
    // variable that adds a folder, and the package to install.
    for (const char* part : {"NoSuchFamily.ttf", "/usr/share/fonts/truetype/dejavu",
                             "RACER_FONT_DIR", "fonts-dejavu-core"})
      EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

TEST(Font, TheFontFolderVariableIsSearchedFirst) {
  auto dir = std::filesystem::temp_directory_path() / ("racer-fonts-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // findFile goes by the name alone, so a file that could not be loaded as a font is enough here.
  std::ofstream(dir / "DejaVuSans.ttf") << "not a font";
  const char* before = std::getenv("RACER_FONT_DIR");
  // Copied, because changing the environment may invalidate the pointer that getenv returned.
  std::string old = before ? before : "";
  ::setenv("RACER_FONT_DIR", dir.c_str(), 1);
  auto found = Font::findFile("DejaVuSans.ttf");
  ::unsetenv("RACER_FONT_DIR");
  // Read while the variable is unset, to see which folder then comes first.
  auto unsetFront = Font::searchFolders().front();
  // The variable and the folder are put back before the first ASSERT, which could leave the test
  // early.
  if (before) ::setenv("RACER_FONT_DIR", old.c_str(), 1);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->parent_path(), dir);
  EXPECT_EQ(unsetFront, Assets::pathOf("fonts")) << "unset, the content's fonts come first";
}
