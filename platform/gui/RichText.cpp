/*
 * Splits marked-up text into runs of uniform size, colour and weight. The parser scans for angle
 * brackets, hands the text before a tag to a run builder, then lets the tag change the builder's
 * current look. Opening tags push the previous look on a stack and closing tags pop it, so nested
 * changes are undone in reverse order. The colour parser serves the colour tag and can also be
 * called by itself.
 */
#include "platform/gui/RichText.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// Goes through unsigned char because std::tolower is undefined for negative values, which UTF-8
// bytes can be where char is signed.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Drops one pair of matching quotes: <color="#ff0000"> is written by some tools.
std::string_view unquote(std::string_view v) {
  // The length test keeps a lone quote character from matching itself as both ends.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<int> parseSize(std::string_view v) {
  v = unquote(v);
  int n = 0;
  auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole value must be a number from 1 to 1000: 18px stops before the end and is refused, and
  // a number too large for int sets err.
  if (err != std::errc() || end != v.data() + v.size() || n <= 0 || n > 1000) return std::nullopt;
  return n;
}

enum class TagKind { Size, Color, Bold };

struct OpenTag {
  TagKind kind;
  TextRun saved;  // The look to return to when the tag closes.
};

class RunBuilder {
 public:
  // The look's own text stays empty, so the copies saved on the tag stack carry no characters.
  explicit RunBuilder(const TextRun& base) : look_(base) { look_.text.clear(); }
  TextRun& look() { return look_; }
  void append(std::string_view s) {
    // Skipping empty pieces keeps empty runs out of the result, for instance when two tags stand
    // side by side.
    if (s.empty()) return;
    // Compares with the last run written, not with the last tag, so an empty bold pair between a
    // and c still leaves one run, "ac".
    if (runs_.empty() || !sameLook(runs_.back(), look_)) {
      runs_.push_back(look_);
      runs_.back().text.clear();
    }
    runs_.back().text.append(s);
  }
  // Moves the runs out, so this is the last call to make on a builder.
  std::vector<TextRun> take() { return std::move(runs_); }

 private:
  static bool sameLook(const TextRun& a, const TextRun& b) {
    return a.size == b.size && a.color == b.color && a.bold == b.bold;
  }
  TextRun look_;
  std::vector<TextRun> runs_;
};

}  // namespace

std::optional<math::Color> RichText::parseColor(std::string_view text) {
  text = unquote(text);
  if (!text.empty() && text.front() == '#') {
    std::string_view hex = text.substr(1);
    // The even length also keeps hex[i + 1] below inside the string.
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float channel[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
      int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // #FF8000 gives 255/255 = 1, 128/255 = 0.502 and 0/255 = 0; without a fourth pair alpha
      // stays 1.
      channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return math::Color{channel[0], channel[1], channel[2], channel[3]};
  }
  struct Named {
    const char* name;
    math::Color color;
  };
  static const Named names[] = {
      {"aqua", {0, 1, 1, 1}},
      {"black", {0, 0, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"brown", {0.647f, 0.165f, 0.165f, 1}},
      {"cyan", {0, 1, 1, 1}},
      {"darkblue", {0, 0, 0.627f, 1}},
      {"fuchsia", {1, 0, 1, 1}},
      {"green", {0, 0.502f, 0, 1}},
      {"grey", {0.502f, 0.502f, 0.502f, 1}},
      {"gray", {0.502f, 0.502f, 0.502f, 1}},
      {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
      {"lime", {0, 1, 0, 1}},
      {"magenta", {1, 0, 1, 1}},
      {"maroon", {0.502f, 0, 0, 1}},
      {"navy", {0, 0, 0.502f, 1}},
      {"olive", {0.502f, 0.502f, 0, 1}},
      {"orange", {1, 0.647f, 0, 1}},
      {"purple", {0.502f, 0, 0.502f, 1}},
      {"red", {1, 0, 0, 1}},
      {"silver", {0.753f, 0.753f, 0.753f, 1}},
      {"teal", {0, 0.502f, 0.502f, 1}},
      {"white", {1, 1, 1, 1}},
      {"yellow", {1, 0.922f, 0.016f, 1}},
  };
  // The table is in lower case, so lowering the key once makes the search ignore case.
  std::string key = lower(text);
  for (const Named& n : names)
    if (key == n.name) return n.color;
  return std::nullopt;
}

std::vector<TextRun> RichText::plain(std::string_view text, const TextRun& base) {
  RunBuilder out(base);
  out.append(text);
  return out.take();
}

std::vector<TextRun> RichText::parse(std::string_view text, const TextRun& base) {
  RunBuilder out(base);
  std::vector<OpenTag> open;

  // Applies one tag body ("size=18", "/b"); false when it is not a tag we understand here.
  auto apply = [&](std::string_view body) {
    std::string name = lower(body.substr(0, body.find('=')));
    bool hasValue = body.find('=') != std::string_view::npos;
    std::string_view value = hasValue ? body.substr(body.find('=') + 1) : std::string_view();
    TextRun& look = out.look();
    if (!hasValue && name == "b") {
      // Saved before the look changes, since this copy is what the closing tag restores.
      open.push_back({TagKind::Bold, look});
      look.bold = true;
      return true;
    }
    if (hasValue && name == "size") {
      auto size = parseSize(value);
      // Refused before anything is pushed, so a bad value leaves the stack and the look untouched
      // and the tag can be shown as typed.
      if (!size) return false;
      open.push_back({TagKind::Size, look});
      look.size = *size;
      return true;
    }
    if (hasValue && name == "color") {
      auto color = parseColor(value);
      if (!color) return false;
      open.push_back({TagKind::Color, look});
      look.color = *color;
      return true;
    }
    if (!hasValue && (name == "/b" || name == "/size" || name == "/color")) {
      TagKind kind = name == "/b"      ? TagKind::Bold
                     : name == "/size" ? TagKind::Size
                                       : TagKind::Color;
      // With size opened inside bold, a /b that comes first is refused and stays as text; bold
      // goes on until /size and then another /b.
      if (open.empty() || open.back().kind != kind) return false;
      look = open.back().saved;
      open.pop_back();
      return true;
    }
    return false;
  };

  // Text from plainStart up to i has been scanned but not yet appended.
  size_t plainStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    size_t close = text.find_first_of("<>", i + 1);
    if (close == std::string_view::npos || text[close] == '<') {
      ++i;  // A lone '<' is plain text.
      continue;
    }
    // Text before the tag keeps the look it was typed under; a tag we do not understand stays
    // in the plain text that follows.
    out.append(text.substr(plainStart, i - plainStart));
    plainStart = i;
    // With a bold tag right after "Hi ", i is 3 and close is 5: "Hi " has gone out in the old look
    // and plainStart becomes 6. Appending must come before apply(), which changes the look for
    // what follows.
    if (apply(text.substr(i + 1, close - i - 1))) plainStart = close + 1;
    i = close + 1;
  }
  // Tags still open here need no closing; their look simply lasts to the end of the text.
  out.append(text.substr(plainStart));
  return out.take();
}
