/*
 * Pins the spelling of every constant in a table against a literal, then checks the track-bit
 * function at three points. Both tests are plain value comparisons that need no engine or fixture.
 */
#include "race/names.hpp"

#include <gtest/gtest.h>

#include <string>

// The content and players' saved progress spell these texts; a rename here would strand them.
TEST(GameNames, KeepTheTextsThatContentAndSavedProgressSpell) {
  // Both sides are held as std::string, so EXPECT_EQ compares characters rather than pointers, and
  // the results of unlockCar fit the same table as the constants.
  struct Case {
    std::string name, text;
  };
  const Case cases[] = {
      {names::WallTag, "borde"},
      {names::VehicleTag, "Vehiculo"},
      {names::RoadTag, "calle"},
      {names::WayPoints, "_WayPoints"},
      {names::WayPointsPath, "/_WayPoints"},
      {names::MainGame, "_MainGame"},
      {names::MainMenu, "Main Menu"},
      {names::InstruccionesControles, "instruccionesControles"},
      {names::Loading, "Loading"},
      {names::Pause, "pause"},
      {names::ClassicMenu, "Classic Menu"},
      {names::AwardIcon, "award"},
      {names::TakedownIcon, "Takedown"},
      {names::Completa, "completa"},
      {names::Track, "Track"},
      {names::TrackLog, "TrackLog"},
      {names::Car, "Car"},
      {names::QuickRace, "QuickRace"},
      {names::OpenMenu, "OpenMenu"},
      {names::OpenMenuStartScreen, "StartScreen"},
      {names::OpenMenuLevelSelection, "LevelSelection"},
      {names::NoAds, "NoAds"},
      {names::unlockCar(0), "UnlockCar0"},
      {names::unlockCar(12), "UnlockCar12"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, c.text);
}

TEST(GameNames, ATrackBitIsTwoToThePowerOfTheTrackNumber) {
  // Tracks count from 0, so track 0 gives 1, not 0. The value for 12 matters: n + 1 would also
  // give 1 and 2, but 13 instead of 4096.
  EXPECT_EQ(names::trackBit(0), 1);
  EXPECT_EQ(names::trackBit(1), 2);
  EXPECT_EQ(names::trackBit(12), 4096);
}
