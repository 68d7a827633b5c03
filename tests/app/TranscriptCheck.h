#pragma once
// Replays the rules over a printed duel and reports the first place where the
// transcript breaks them ("" when it follows them all).

#include "WarriorStatus.h"
#include "WarriorTypeTable.h"

#include <string>

std::string checkDuelTranscript(const std::string& output, pw::WarriorStatus player1, pw::WarriorStatus player2,
                                const pw::WarriorTypeTable& table);
