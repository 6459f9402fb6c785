#pragma once
// Size and screen position of a banner. Sizes are in density-independent points (dp); the SDK
// turns them into pixels with AdsSdk::density.

enum class AdPosition { Top, Bottom };

struct AdSize {
  int width = 320;  // dp.
  int height = 50;  // dp.
  constexpr bool operator==(const AdSize&) const = default;

  // The standard phone banner, 320 x 50 dp.
  static constexpr AdSize banner() { return {320, 50}; }
};
