#pragma once
// The checks every reader of the newer kinds is held to: on an intact file
// it agrees with the full decode (and with Qt alone, where Qt reads the
// kind); on the same file cut at many lengths it succeeds or fails with the
// full decode, never making up a warrior.

#include "PictureFixtures.h"

#include "PictureSample.h"

#include <string>

namespace pwtest {

// A background no picture colour is likely to hit by chance, so that a pixel
// wrongly taken as transparent (or not) shows.
constexpr pw::Rgb kOddBackground = pw::makeRgb(13, 201, 77);

std::string describe(const pw::SampleOutcome& o);

void expectSame(const pw::SampleOutcome& fast, const pw::SampleOutcome& ref, const std::string& what);

enum class QtReads { Yes, No };

// Returns the fast reader's outcome over kOddBackground.
pw::SampleOutcome expectIntactSame(const std::filesystem::path& file, const std::string& what, QtReads qt = QtReads::Yes);

// Cuts at `cuts` even steps, at a few short lengths and one and two bytes
// short of the whole; returns how many cut files still gave a warrior.
int expectCutsSame(const ScratchDir& dir, const Bytes& bytes, const std::string& what, int cuts = 40);

}  // namespace pwtest
