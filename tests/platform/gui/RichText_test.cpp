/*
 * Checks how marked-up text becomes a list of runs, each with one size, colour and weight. Input
 * goes through the parser together with a base look, and the runs that come back are compared with
 * hand-written ones, as readable strings in the large table and directly in the smaller tests. The
 * rule behind most rows is that nothing typed is lost: a tag that is unknown, malformed or closed
 * out of order stays in the text. Colour values are also tested on their own, including the forms
 * that must be refused.
 */
#include "platform/gui/RichText.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

const math::Color White = math::Color::white();
// 0x99 / 255 is 0.6 for each channel, written as the same division so that the exact comparison in
// the colour test holds.
const math::Color Grey{0x99 / 255.0f, 0x99 / 255.0f, 0x99 / 255.0f, 1};
const math::Color Red{1, 0, 0, 1};

// The defaults match the base look of the large table, so an expected run names only what its tags
// change.
TextRun run(std::string text, int size = 14, math::Color color = White, bool bold = false) {
  return TextRun{std::move(text), size, color, bold};
}

// Writes runs as text so that a mismatch shows the whole list. Colours go through std::to_string,
// which keeps six decimals, so smaller differences do not count here.
std::string describe(const std::vector<TextRun>& runs) {
  std::string out;
  for (auto& r : runs)
    out += "[" + r.text + "|" + std::to_string(r.size) + "|" + std::to_string(r.color.r) + "," +
           std::to_string(r.color.g) + "," + std::to_string(r.color.b) + "," +
           std::to_string(r.color.a) + (r.bold ? "|b" : "") + "]";
  return out;
}

struct Case {
  const char* input;
  std::vector<TextRun> expected;
};

}  // namespace

// Neighbouring text with the same look comes back as one run: "a<b></b>b" gives a single "ab", and
// a rejected tag joins the text around it. Empty input gives no runs, not one empty run. A tag
// left open applies to the end of the text.
TEST(RichText, ParsesTagsAndKeepsWhatItDoesNotUnderstandAsText) {
  const Case cases[] = {
      {"plain words", {run("plain words")}},
      {"", {}},
      // The popup's level-complete message.
      {"<size=18>Level Complete</size>\n<size=16><color=#999999>New Level Unlocked</color></size>",
       {run("Level Complete", 18), run("\n"), run("New Level Unlocked", 16, Grey)}},
      // Nesting restores the outer look when the inner tag closes.
      {"<b>a<color=#FF0000>b</color>c</b>d",
       {run("a", 14, White, true), run("b", 14, Red, true), run("c", 14, White, true), run("d")}},
      {"<color=#00FF0080>half</color>", {run("half", 14, {0, 1, 0, 128 / 255.0f})}},
      {"<color=red>named</color>", {run("named", 14, Red)}},
      {"<color=\"#ff0000\">quoted</color>", {run("quoted", 14, Red)}},
      {"<B>upper</B>", {run("upper", 14, White, true)}},
      {"<b>never closed", {run("never closed", 14, White, true)}},
      {"a<b></b>b", {run("ab")}},
      // Unknown tags and bad values are drawn as typed.
      {"<i>slanted</i>", {run("<i>slanted</i>")}},
      {"<size=big>x</size>", {run("<size=big>x</size>")}},
      {"<size=0>x", {run("<size=0>x")}},
      {"<size=18 >x", {run("<size=18 >x")}},
      {"<color=#12345>x", {run("<color=#12345>x")}},
      {"<color=#GGGGGG>x", {run("<color=#GGGGGG>x")}},
      {"<color=>x", {run("<color=>x")}},
      {"<b=1>x", {run("<b=1>x")}},
      // A closing tag that is not the innermost open one stays, and so does a stray one.
      {"<b>x</size>y</b>", {run("x</size>y", 14, White, true)}},
      {"a</b>", {run("a</b>")}},
      {"<size=20><b>x</size></b>", {run("x</size>", 20, White, true)}},
      // Lone angle brackets.
      {"a < b > c", {run("a < b > c")}},
      {"1 <2", {run("1 <2")}},
      {"<<b>x</b>", {run("<"), run("x", 14, White, true)}},
      {"<>", {run("<>")}},
  };
  TextRun base = run("");
  for (const Case& c : cases)
    EXPECT_EQ(describe(RichText::parse(c.input, base)), describe(c.expected)) << c.input;
}

TEST(RichText, OutsideTagsUsesTheBaseLook) {
  // Only the look of the base is used; its own text must not appear in the result. The size tag
  // replaces 22 with 10 and leaves the grey and the bold as they are.
  TextRun base = run("ignored", 22, Grey, true);
  auto runs = RichText::parse("x<size=10>y</size>", base);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], run("x", 22, Grey, true));
  EXPECT_EQ(runs[1], run("y", 10, Grey, true));
}

TEST(RichText, PlainKeepsTagsAsTyped) {
  auto runs = RichText::plain("<b>x</b>", run("", 12));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], run("<b>x</b>", 12));
  // Empty text gives an empty list here too, so callers need not expect a run without characters.
  EXPECT_TRUE(RichText::plain("", run("")).empty());
}

// Six digits mean an opaque colour and eight add the alpha last, so "#ff000000" is fully
// transparent red. Other lengths, a missing # and unknown names give no value, and names are
// matched without regard to case.
TEST(RichText, ReadsColoursInEveryForm) {
  struct ColorCase {
    const char* text;
    std::optional<math::Color> expected;
  };
  const ColorCase cases[] = {
      {"#FFFFFF", White},       {"#ff000000", math::Color{1, 0, 0, 0}},
      {"#999999", Grey},        {"RED", Red},
      {"#FFF", std::nullopt},   {"#FFFFFFF", std::nullopt},
      {"FFFFFF", std::nullopt}, {"chartreuse", std::nullopt},
      {"", std::nullopt},
  };
  for (auto& c : cases) {
    auto got = RichText::parseColor(c.text);
    // Must be an assertion that stops the test: the comparison below reads c.expected, which holds
    // a value only when both sides agree.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(*got, *c.expected) << c.text;
    }
  }
}
