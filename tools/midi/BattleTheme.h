#pragma once
// The match music "F_Wind.mid": our own battle theme in A minor, 64 bars of
// 4/4 at 168 beats a minute (about 91 s), lead, brass, guitar, strings, bass
// and drums on General MIDI instruments. The last bar turns back to the
// first, so the piece loops without a seam.

#include <cstdint>
#include <vector>

namespace pw::midi {

inline constexpr std::uint16_t kThemeTicksPerQuarter = 480;
inline constexpr int kThemeBars = 64;
inline constexpr std::uint32_t kThemeMicrosecondsPerQuarter = 357143;  // 168 beats a minute

// The whole file, format 1; the same bytes on every call.
std::vector<std::uint8_t> composeBattleTheme();

}  // namespace pw::midi
