#pragma once
// On each level button: the track it chooses and the track that must have been won before the
// button can be pressed. Choosing stores the track for the scenes that follow; the button's
// other bindings move on to car selection.

#include "platform/core/Component.hpp"
#include "race/names.hpp"

class SelectTrack : public Script {
 public:
  Numeros thisTrack = Numeros::_0;  // The button's track.
  Numeros requisito = Numeros::_0;  // Track to win first; _0 needs nothing.

  // Stores "Track" = 2^thisTrack, then "TrackLog" = thisTrack.
  void OpenLevel();
};
