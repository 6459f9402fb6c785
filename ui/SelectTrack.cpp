/*
 * Saves the track of a level button when content calls OpenLevel, leaving the choice in the store
 * for later scenes to read.
 */
#include "ui/SelectTrack.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/store/SavedStore.hpp"

static const bool registered =
    registerType<SelectTrack>("SelectTrack", [](TypeBuilder<SelectTrack>& t) {
      std::vector<std::pair<std::string, int>> tracks;
      // Builds the names _0 to _12, both ends included, each standing for its own number.
      for (int n = 0; n <= 12; ++n) tracks.emplace_back("_" + std::to_string(n), n);
      registerEnumNames<Numeros>(std::move(tracks));
      t.field("thisTrack", &SelectTrack::thisTrack).field("requisito", &SelectTrack::requisito);
      t.operation("OpenLevel", &SelectTrack::OpenLevel);
    });

void SelectTrack::OpenLevel() {
  const int n = static_cast<int>(thisTrack);
  SavedStore& store = engine().store();
  // For _3 this stores 8, the track's bit, and the next line the plain 3.
  store.setInt(names::Track, names::trackBit(n));
  store.setInt(names::TrackLog, n);
}
