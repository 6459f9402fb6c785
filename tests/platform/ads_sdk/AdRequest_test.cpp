/*
 * Checks that an ad request carries exactly the options given to its builder. The builder calls
 * are chained and build() yields the request, whose getters, empty() and describe() are then
 * compared with what went in. Options that were not set read back as having no value, which keeps
 * them apart from options set to false.
 */
#include "platform/ads_sdk/AdRequest.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The request the game builds for its rewarded videos.
AdRequest rewardedVideoRequest() {
  return AdRequest::Builder()
      .addTestDevice(AdRequest::TestDeviceSimulator)
      .addTestDevice("0123456789ABCDEF0123456789ABCDEF")
      .addKeyword("game")
      .setGender(Gender::Male)
      .setBirthday(1985, 1, 1)
      .tagForChildDirectedTreatment(false)
      .addExtra("color_bg", "9B30FF")
      .build();
}

}  // namespace

TEST(AdRequest, KeepsEveryOptionItWasGivenInOrder) {
  const AdRequest r = rewardedVideoRequest();

  // Both test devices must survive, the simulator first, because each addTestDevice() call adds to
  // the list and does not replace it.
  EXPECT_EQ(r.testDevices(),
            (std::vector<std::string>{"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}));
  EXPECT_EQ(r.keywords(), std::vector<std::string>{"game"});
  EXPECT_EQ(r.gender(), Gender::Male);
  EXPECT_EQ(r.birthday(), (BirthDate{1985, 1, 1}));
  ASSERT_TRUE(r.childDirected().has_value());
  EXPECT_FALSE(*r.childDirected());
  EXPECT_EQ(r.extra("color_bg"), "9B30FF");
  EXPECT_FALSE(r.empty());
}

TEST(AdRequest, AnEmptyBuilderGivesARequestWithNoOptionSet) {
  const AdRequest r = AdRequest::Builder().build();

  EXPECT_TRUE(r.empty());
  EXPECT_FALSE(r.gender().has_value());
  EXPECT_FALSE(r.birthday().has_value());
  EXPECT_FALSE(r.childDirected().has_value());
  EXPECT_FALSE(r.extra("color_bg").has_value());
  EXPECT_EQ(r.describe(), "empty request");
}

// empty() has to ask whether the tag was set, not what it holds: testing its value would mistake
// an explicit false for no option.
TEST(AdRequest, AChildDirectedTagOfFalseStillCountsAsAnOption) {
  EXPECT_FALSE(AdRequest::Builder().tagForChildDirectedTreatment(false).build().empty());
}

TEST(AdRequest, AnExtraAddedAgainReplacesItsValueAndKeepsItsPlace) {
  const AdRequest r = AdRequest::Builder()
                          .addExtra("color_bg", "000000")
                          .addExtra("mood", "fast")
                          .addExtra("color_bg", "9B30FF")
                          .build();

  using Pair = std::pair<std::string, std::string>;
  // The second color_bg overwrites the value in the first slot, so the result has two entries with
  // color_bg still ahead of mood.
  EXPECT_EQ(r.extras(), (std::vector<Pair>{{"color_bg", "9B30FF"}, {"mood", "fast"}}));
}

TEST(AdRequest, DescribeNamesEveryOptionForTheLog) {
  EXPECT_EQ(rewardedVideoRequest().describe(),
            "test devices: SIMULATOR, 0123456789ABCDEF0123456789ABCDEF; keywords: game; "
            "gender: male; birthday: 1985-01-01; child-directed: no; extras: color_bg=9B30FF");
}

// The February cases pin the century rule: 2000 divides by 400 and has a 29th, while 1900 divides
// by 100 but not by 400 and has none.
TEST(AdRequest, BirthdaysThatDoNotExistAreRefused) {
  struct Case {
    int year, month, day;
    bool exists;
  };
  const Case cases[] = {
      {1985, 1, 1, true},   {2000, 2, 29, true},  {2001, 2, 29, false},
      {1900, 2, 29, false}, {1985, 13, 1, false}, {1985, 0, 10, false},
      {1985, 4, 31, false}, {1985, 12, 31, true}, {1985, 6, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    // A fresh builder for each case keeps a date accepted earlier from showing up in the check
    // that a refused one leaves no birthday.
    AdRequest::Builder b;
    if (c.exists) {
      EXPECT_NO_THROW(b.setBirthday(c.year, c.month, c.day));
      EXPECT_EQ(b.build().birthday(), (BirthDate{c.year, c.month, c.day}));
    } else {
      EXPECT_THROW(b.setBirthday(c.year, c.month, c.day), std::invalid_argument);
      EXPECT_FALSE(b.build().birthday().has_value());
    }
  }
}
