/*
 * Decides which draws of a face can come from a stored picture by comparing keys, prints and view
 * with the render before. With keepable draws and nothing changing, successive plans go DrawAll,
 * KeepStill, ReuseStill. Each plan stores its draws as the baseline for the next.
 */
#include "platform/render/FaceCache.hpp"

#include <cstddef>
#include <map>
#include <utility>

namespace {

// Draws that changed while kept are remembered by address; renderers that come and go would
// grow the list for ever, so it starts again past this many (which costs only a new keep).
constexpr size_t MaxChanging = 1024;

}  // namespace

FacePlan FaceCache::plan(std::vector<FaceDraw> draws, std::vector<uint32_t> view) {
  FacePlan out;
  out.kept.assign(draws.size(), false);
  std::map<Key, size_t> index;
  for (size_t i = 0; i < draws.size(); ++i) index.emplace(keyOf(draws[i]), i);
  const bool sameView = view == view_;

  if (sameView && !kept_.empty()) {
    bool whole = true;
    for (const FaceDraw& k : kept_) {
      const auto found = index.find(keyOf(k));
      if (found == index.end() || draws[found->second].print != k.print ||
          !draws[found->second].keepable) {
        whole = false;
        // The loop runs on after a mismatch, so all changed draws are barred at once.
        changing_.insert(keyOf(k));
      } else {
        out.kept[found->second] = true;
      }
    }
    if (whole) {
      out.mode = FaceRender::ReuseStill;
      previous_ = std::move(draws);
      return out;
    }
    // Drops flags set before the mismatch was found.
    out.kept.assign(draws.size(), false);
  }

  if (changing_.size() > MaxChanging) changing_.clear();
  kept_.clear();
  if (sameView) {
    std::map<Key, const FaceDraw*> before;
    // The map points into previous_, so that must stay untouched until the loop ends.
    for (const FaceDraw& p : previous_) before.emplace(keyOf(p), &p);
    for (size_t i = 0; i < draws.size(); ++i) {
      const FaceDraw& d = draws[i];
      const auto was = before.find(keyOf(d));
      if (!d.keepable || changing_.count(keyOf(d)) || was == before.end() ||
          was->second->print != d.print)
        continue;
      out.kept[i] = true;
      kept_.push_back(d);
    }
  }
  out.mode = kept_.empty() ? FaceRender::DrawAll : FaceRender::KeepStill;
  previous_ = std::move(draws);
  view_ = std::move(view);
  return out;
}

void FaceCache::forget() {
  // changing_ is left alone: known changers stay barred.
  kept_.clear();
  previous_.clear();
  view_.clear();
}
