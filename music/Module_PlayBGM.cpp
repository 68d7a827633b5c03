// Placeholder until the music layer lands: the game runs silent.
#include "Module_PlayBGM.h"

namespace pw {
void PlayBGM(const std::string&) {}
void BGM_Check_Timer() {}
}  // namespace pw
