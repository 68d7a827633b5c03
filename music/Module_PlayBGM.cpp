#include "Module_PlayBGM.h"

#include "MciCommandLayer.h"

#include <cctype>

namespace pw {

namespace {

MciSender& testSender()
{
    static MciSender sender;
    return sender;
}

int send(const std::string& command, char* reply, int replyLength)
{
    const MciSender& sender = testSender();
    return sender ? sender(command, reply, replyLength) : mciSendString(command, reply, replyLength);
}

}  // namespace

void setMciSenderForTesting(MciSender sender) { testSender() = std::move(sender); }

void PlayBGM(const std::string& path)
{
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

void BGM_Check_Timer()
{
    char reply[17] = "                ";  // 16 blanks
    if (send("status midifile mode", reply, 15) == mci::kAliasNotOpen) return;  // no music was started
    std::string mode(reply, 7);
    for (char& c : mode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (mode != "STOPPED") return;
    send("play midifile from 0", nullptr, 0);
}

}  // namespace pw
