#pragma once
// What a live reflection keeps of one cubemap face between renders: the picture of the opaque
// draws that came out the same in two renders running (the track, buildings, trees). A render
// with the same view whose kept draws are all still the same copies that picture back and
// draws only the rest (cars, moving props, everything blended) over it: the same picture as
// drawing them all, since opaque draws only meet through the depth test. A kept draw that
// changes or goes away is kept no more, nor ever again, so a prop that moves now and then does
// not keep throwing the picture away. Plain bookkeeping without GL: the renderer holds the
// pixels.

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

// One opaque draw of a face as the cache compares it.
struct FaceDraw {
  const void* renderer = nullptr;  // Who draws: the mesh renderer,
  int slot = 0;                    // the index of the material in its list,
  int part = 0;                    // and which of its draws (runs before the fog, the rest).
  std::vector<uint32_t> print;     // Everything that decides its pixels, bit for bit.
  bool keepable = true;            // False: its pixels may change with an equal print.
};

// How one render of a face goes.
enum class FaceRender {
  DrawAll,     // Draw every draw; nothing is kept.
  KeepStill,   // Draw the kept draws, keep that picture, then draw the rest.
  ReuseStill,  // Copy the kept picture back, then draw the rest.
};

// The plan of one render of a face.
struct FacePlan {
  FaceRender mode = FaceRender::DrawAll;  // How this render goes.
  std::vector<bool> kept;                 // Per draw given to plan(): part of the kept picture.
};

class FaceCache {
 public:
  // Plans this render from the face's opaque draws in draw order and its view (every number
  // that decides all of its draws alike: eye, projection, light, fog, clear colour, size).
  // The caller must carry the plan out: a KeepStill plan makes the picture of the kept draws
  // the one a later ReuseStill copies back.
  FacePlan plan(std::vector<FaceDraw> draws, std::vector<uint32_t> view);
  // The kept picture is gone (its pixels were dropped): the next plan keeps afresh.
  void forget();

 private:
  using Key = std::tuple<const void*, int, int>;
  static Key keyOf(const FaceDraw& d) { return {d.renderer, d.slot, d.part}; }
  std::vector<FaceDraw> previous_;  // The draws of the render before.
  std::vector<FaceDraw> kept_;      // The draws the kept picture holds.
  std::vector<uint32_t> view_;      // The view of the render before.
  std::set<Key> changing_;          // Draws that changed while kept.
};
