/*
 * Loads pictures and cubemaps from files written into a ContentDir and compares the result byte by
 * byte or by colour. A picture can come in decoded, or with only its size until decodePixels is
 * called on it. Input that cannot be used must end in a ContentError whose text leads to the file,
 * and for a cubemap also to the field at fault. The files have to be written before the load that
 * asks for them.
 */
#include "platform/render/Texture.hpp"

#include <gtest/gtest.h>

#include "platform/core/Assets.hpp"
#include "tests/platform/content_dir.hpp"

using math::Color;

TEST(TextureFiles, PngDecodesWithTheTopRowFirst) {
  ContentDir content;
  // 2 x 2: red, green on top; blue, half-transparent white below.
  const std::vector<uint8_t> rgba = {255, 0, 0,   255, 0,   255, 0,   255,
                                     0,   0, 255, 255, 255, 255, 255, 128};
  content.writePng("textures/award.png", 2, 2, rgba);
  Assets assets;
  // The short name must lead to textures/award.png, and the full path used at the end of the test
  // must give the same pixels.
  auto t = assets.get<Texture>("award");
  EXPECT_EQ(t->name, "award");
  EXPECT_EQ(t->width, 2);
  EXPECT_EQ(t->height, 2);
  EXPECT_EQ(t->pixels, rgba);
  EXPECT_EQ(t->pixel(0, 0), (Color{1, 0, 0, 1}));
  EXPECT_EQ(t->pixel(0, 1), (Color{0, 0, 1, 1}));
  // x = -3 becomes 0 and y = 7 becomes 1, which is the blue pixel at the lower left.
  EXPECT_EQ(t->pixel(-3, 7), (Color{0, 0, 1, 1}));  // Clamped into the picture.
  EXPECT_NEAR(t->pixel(1, 1).a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(assets.get<Texture>("textures/award.png")->pixels, rgba);
}

TEST(TextureFiles, MissingAndBrokenPicturesNameTheFile) {
  ContentDir content;
  const std::string broken = content.write("textures/broken.png", "not a picture at all");
  struct Case {
    std::string path;
    const char* expected;
  };
  const Case cases[] = {{content.path("textures/none.png").string(), "cannot read the file"},
                        {broken, "cannot decode the picture"}};
  for (const Case& c : cases)
    for (auto load : {&Texture::load, &Texture::loadSize}) {
      try {
        load(c.path);
        // Reached only when the load returned instead of throwing.
        ADD_FAILURE() << "accepted " << c.path;
      } catch (const ContentError& e) {
        const std::string what = e.what();
        // A search backwards from position 0 can match only at the start, so the message must
        // begin with the path.
        EXPECT_EQ(what.rfind(c.path + ": ", 0), 0u) << what;
        EXPECT_NE(what.find(c.expected), std::string::npos) << what;
      }
    }
}

TEST(TextureFiles, WithoutDecodingAPictureHasItsSizeAndItsPixelsWhenFirstAskedFor) {
  ContentDir content;
  const std::vector<uint8_t> rgba = {9, 8, 7, 255, 1, 2, 3, 4, 5, 6, 7, 8};
  content.writePng("textures/strip.png", 3, 1, rgba);
  Assets assets;
  assets.decodePictures = false;
  auto t = assets.get<Texture>("strip");
  EXPECT_EQ(t->name, "strip");
  EXPECT_EQ(t->width, 3);
  EXPECT_EQ(t->height, 1);
  EXPECT_TRUE(t->pixels.empty());
  const uint64_t version = t->version;
  t->decodePixels();
  EXPECT_EQ(t->pixels, rgba);
  EXPECT_GT(t->version, version);  // The renderer uploads the decoded pixels.
  // A second call must leave the same 12 bytes, neither appending to them nor clearing them.
  t->decodePixels();
  EXPECT_EQ(t->pixels, rgba);
}

TEST(TextureSolid, EveryPixelHasTheColour) {
  auto t = Texture::solid(3, 2, {1, 0.5f, 0, 0.25f});
  EXPECT_EQ(t->width, 3);
  EXPECT_EQ(t->height, 2);
  ASSERT_EQ(t->pixels.size(), 24u);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const Color c = t->pixel(x, y);
      // 0.5 falls between two bytes (0.5 * 255 = 127.5), so one 8-bit step of difference is
      // allowed.
      EXPECT_NEAR(c.g, 0.5f, 1.0f / 255);
      EXPECT_NEAR(c.a, 0.25f, 1.0f / 255);
    }
}

TEST(CubemapFiles, SizeOnlyMakesBlackOpaqueFaces) {
  ContentDir content;
  content.write("cubemaps/reflection.json", R"({"size": 16})");
  Assets assets;
  auto c = assets.get<Cubemap>("reflection");
  EXPECT_EQ(c->size, 16);
  for (const auto& face : c->faces) {
    // Stops the test on a wrong size, since the lines below index into the face.
    ASSERT_EQ(face.size(), 16u * 16u * 4u);
    EXPECT_EQ(face[0], 0);
    EXPECT_EQ(face[3], 255);
  }
}

TEST(CubemapFiles, FacesComeFromSixSquareTextures) {
  ContentDir content;
  for (const char* n : {"a", "b"})
    content.writePng(std::string("textures/") + n + ".png", 1, 1, {9, 8, 7, 255});
  content.writePng("textures/wide.png", 2, 1, std::vector<uint8_t>(8, 255));
  content.write("cubemaps/sky.json", R"({"faces": ["a", "b", "a", "b", "a", "b"]})");
  content.write("cubemaps/five.json", R"({"faces": ["a", "b", "a", "b", "a"]})");
  content.write("cubemaps/wide.json", R"({"faces": ["a", "wide", "a", "b", "a", "b"]})");
  // Six faces of this size would take 100000 * 100000 * 4 * 6 bytes, 240 billion, so the size
  // itself must be refused.
  content.write("cubemaps/huge.json", R"({"size": 100000})");
  content.write("cubemaps/broken.json", R"({"size": )");
  Assets assets;
  auto sky = assets.get<Cubemap>("sky");
  EXPECT_EQ(sky->size, 1);
  EXPECT_EQ(sky->faces[5], (std::vector<uint8_t>{9, 8, 7, 255}));
  // The index in a field counts from 0: "wide", 2 x 1 and so not square, is the second face and is
  // reported as faces[1].
  const std::pair<const char*, const char*> bad[] = {{"five", "field faces"},
                                                     {"wide", "field faces[1]"},
                                                     {"huge", "field size"},
                                                     {"broken", "not valid JSON: line 1, column "},
                                                     {"none", "cannot read the file"}};
  for (auto [name, field] : bad) {
    try {
      assets.get<Cubemap>(name);
      ADD_FAILURE() << "accepted " << name;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("cubemaps/") + name + ".json: " + field),
                std::string::npos)
          << e.what();
    }
  }
}
