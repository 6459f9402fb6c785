#pragma once
// The decoders behind AudioClip: Ogg Vorbis through stb_vorbis, everything else (WAV in all its
// PCM and float layouts) through libsndfile, or through the engine's own WAV reader where
// libsndfile is not built (the browser). Internal to platform/audio.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/AudioClip.hpp"

namespace audio_decoding {

// True when `bytes` start like an Ogg stream ("OggS").
bool looksLikeOgg(std::span<const uint8_t> bytes);
// Decodes an Ogg Vorbis stream (mono or stereo), when its samples are first asked for if its
// last page gives its length; throws ContentError "NAME: WHAT" otherwise.
std::shared_ptr<AudioClip> decodeVorbis(std::span<const uint8_t> bytes, const std::string& name);
// Decodes any file libsndfile reads (WAV: 8/16/24/32-bit PCM, float, extensible), mono or
// stereo, to 16-bit samples, read when they are first asked for; throws ContentError
// "NAME: WHAT" otherwise.
std::shared_ptr<AudioClip> decodeWithSndfile(std::span<const uint8_t> bytes,
                                             const std::string& name);
// Decodes a WAV file (8/16/24/32-bit PCM or 32-bit float, plain or extensible), mono or stereo,
// to 16-bit samples exactly as decodeWithSndfile does, without libsndfile (the browser build);
// throws ContentError "NAME: WHAT" otherwise.
std::shared_ptr<AudioClip> decodeWav(std::span<const uint8_t> bytes, const std::string& name);

}  // namespace audio_decoding
