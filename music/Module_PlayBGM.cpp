#include "Module_PlayBGM.h"

#include "MciCommandLayer.h"

#include <cctype>

namespace pw {

void PlayBGM(const std::string& path, const MciSender& sender)
{
    const MciSender& send = sender ? sender : MciSender(mciSendString);
    send("stop midifile ", nullptr, 0);
    send("close midifile", nullptr, 0);
    if (path.empty()) return;
    // The path is quoted so that a program folder with blanks still opens; a
    // quote character in it is written twice.
    std::string quoted;
    for (char c : path) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    send("open \"" + quoted + "\" type sequencer alias midifile", nullptr, 0);
    send("play midifile from 0", nullptr, 0);
}

void BGM_Check_Timer(const MciSender& sender)
{
    const MciSender& send = sender ? sender : MciSender(mciSendString);
    char reply[17] = "                ";  // 16 blanks
    if (send("status midifile mode", reply, 15) == mci::kAliasNotOpen) return;  // no music was started
    std::string mode(reply, 7);
    for (char& c : mode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (mode != "STOPPED") return;
    send("play midifile from 0", nullptr, 0);
}

}  // namespace pw
