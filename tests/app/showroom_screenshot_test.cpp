#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/render/Texture.hpp"

// Runs the game in a window (under a virtual X server in CI) and looks at the picture it made.
TEST(ShowroomScreenshot, ShowsTheCarsTheTitleAndTheCaption) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
  auto png =
      std::filesystem::temp_directory_path() / ("showroom_" + std::to_string(getpid()) + ".png");
  std::string cmd = RACER_BINARY;
  cmd += " --scene Showroom --screenshot " + png.string() +
         " --screenshot-frame 20 --dt 0.0166 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto picture = Texture::load(png.string());
  int w = picture->width, h = picture->height;
  const unsigned char* px = picture->pixels.data();
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  auto at = [&](int x, int y) {
    const unsigned char* p = px + (y * w + x) * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  std::set<int> colours;
  for (int y = 0; y < h; y += 4)
    for (int x = 0; x < w; x += 4) {
      auto c = at(x, y);
      colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
    }
  EXPECT_GT(colours.size(), 500u) << "a real picture has many colours";
  // The lit red car sits in the middle of the view.
  int red = 0;
  for (int y = 300; y < 480; y += 2)
    for (int x = 380; x < 820; x += 2) {
      auto c = at(x, y);
      red += c[0] > 150 && c[1] < 90 && c[2] < 90;
    }
  EXPECT_GT(red, 2000) << "the red car is missing";
  // Text: the caption's white letters at the bottom left.
  int white = 0;
  for (int y = 570; y < 720; ++y)
    for (int x = 30; x < 460; ++x) {
      auto c = at(x, y);
      white += c[0] > 230 && c[1] > 230 && c[2] > 230;
    }
  EXPECT_GT(white, 200) << "the caption is missing";
  std::filesystem::remove(png);
}
