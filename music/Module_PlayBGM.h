#pragma once
// The match music: started by the battle window's start button, looped by its
// one-second check, stopped when the battle window closes. Everything goes
// through media-control command strings under the alias "midifile" (see
// MciCommandLayer.h); their results are ignored, so a missing music file,
// sound font or audio device leaves the match silent and nothing else.

#include <functional>
#include <string>

namespace pw {

// Where PlayBGM and BGM_Check_Timer send their command strings. A sender gets
// the command, the reply buffer (null when the command expects no reply) and
// its length, and returns 0 or an error number like mciSendString; the status
// command hands it a buffer of 16 blanks with the length 15. An empty sender
// is the real layer (pw::mciSendString); tests give a recorder, to see the
// exact strings without any audio.
using MciSender = std::function<int(const std::string& command, char* reply, int replyLength)>;

// Starts the MIDI file at path from its beginning, or with "" stops the music.
// Sends "stop midifile ", "close midifile", then with a path
// "open \"PATH\" type sequencer alias midifile" (each " in PATH written as "")
// and "play midifile from 0".
void PlayBGM(const std::string& path, const MciSender& sender = {});

// The battle window's one-second check: restarts the piece once it has played
// to its end; does nothing when no music was started. Sends
// "status midifile mode" and, when the reply starts with "stopped",
// "play midifile from 0".
void BGM_Check_Timer(const MciSender& sender = {});

}  // namespace pw
