#pragma once
// The match music: started by the battle window's start button, looped by its
// one-second check, stopped when the battle window closes.

#include <string>

namespace pw {

// Starts the MIDI file at path from its beginning, or with "" stops the music.
void PlayBGM(const std::string& path);

// The battle window's one-second check: restarts the piece once it has played
// to its end; does nothing when no music was started.
void BGM_Check_Timer();

}  // namespace pw
