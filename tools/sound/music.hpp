// The race music: a seamless loop composed and synthesised in code.
#pragma once

#include "tools/sound/synth.hpp"

namespace snd {

// 16 bars at 150 beats per minute (25.6 s), interleaved stereo, peak below 0.9. The file starts
// up to 10 ms before the first downbeat, where its seam is smoothest.
Signal makeMusic();

}  // namespace snd
