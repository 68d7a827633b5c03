#pragma once
// A battle view that keeps the message box as text and logs everything else
// the sequencer asks of the battle screen.

#include "BattleView.h"

#include <string>
#include <vector>

struct RecordingView : pw::BattleView {
    std::string message;
    std::vector<std::string> events;
    bool draining = false;
    bool endTimer = false;

    void setMessage(const std::string& text) override { message = text; }
    void appendMessage(const std::string& text) override { message += text + "\r\n"; }
    void showHitMark(const pw::HitMark& mark, pw::PlayerSlot defender) override
    {
        events.push_back("mark " + mark.symbol + " " + std::to_string(mark.pointSize) + " over " + std::to_string(defender));
    }
    void hideHitMark() override { events.push_back("hide"); }
    void beep() override { events.push_back("beep"); }
    void startDrain() override { events.push_back("drain"); draining = true; }
    void stopBattleTimers() override { events.push_back("stop"); draining = false; }
    void startEndOfMatchTimer() override { events.push_back("end timer"); endTimer = true; }
};
