#pragma once
// Reads of the hand-over keys ("Track", "TrackLog", "Car") that the next scene indexes with.
// A value this game never writes (a text, a track bit that is not one bit, a track or vehicle
// number out of range) was damaged or edited by hand: it falls back to the key's default with
// one error line naming the store file and the key, and the default is written back so the
// scenes that follow read it without another line. The won-tracks mask is never read here: a
// fall-back written over it could take away tracks that were won.

#include <cstdint>
#include <functional>
#include <string>

class SavedStore;

// The integer under `key`, or `fallback` when it is absent. A text, or a number that `valid`
// refuses, logs one line saying it should be `expected`, writes `fallback` back and yields it.
int32_t readCheckedInt(SavedStore& store, const std::string& key, int32_t fallback,
                       const std::function<bool(int32_t)>& valid, const std::string& expected);

// "Track": 0 (never chosen) or the bit 2^n of a track n from 0 to 12.
int32_t readTrackBit(SavedStore& store);
// "TrackLog": a track number from 1 to `levels` (the loader's list of race scenes).
int32_t readTrackLog(SavedStore& store, int levels);
// "Car": a vehicle number that `exists` accepts.
int32_t readCar(SavedStore& store, const std::function<bool(int32_t)>& exists);
