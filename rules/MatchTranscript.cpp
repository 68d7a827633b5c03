#include "MatchTranscript.h"

namespace pw {

namespace {

std::string withNewlines(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Each time the whole text is replaced: an empty line, then the new text.
// Each append: its lines.
class TranscriptView : public BattleView {
public:
    std::string transcript;
    std::vector<std::string> pages;
    bool drainPending = false;
    bool decided = false;
    PlayerSlot winner = 0;
    bool knockOut = false;

    void setMessage(const std::string& text) override
    {
        if (!transcript.empty() && transcript.back() != '\n')
            transcript += '\n';
        transcript += '\n';
        transcript += withNewlines(text);
        pages.push_back(withNewlines(text));
    }
    void appendMessage(const std::string& text) override
    {
        transcript += withNewlines(text + kCrLf);
        if (!pages.empty())
            pages.back() += withNewlines(text + kCrLf);
    }
    void showHitMark(const HitMark&, PlayerSlot) override {}
    void hideHitMark() override {}
    void beep() override {}
    void startDrain() override { drainPending = true; }
    void stopBattleTimers() override { drainPending = false; }
    void startEndOfMatchTimer() override { decided = true; }
    void matchDecided(PlayerSlot w, bool byKnockOut) override
    {
        winner = w;
        knockOut = byKnockOut;
    }
};

}  // namespace

MatchOutcome playWholeMatch(GameStore& store, RandomSource& random)
{
    TranscriptView view;
    BattleSequencer sequencer(store, random, view);
    sequencer.Start();
    // 20 turns of two attacks of six phases each, plus the deciding step:
    // a match that goes on longer than this is a fault in the rules.
    constexpr int kStepLimit = (kTurnLimit + 1) * 12 + 1;
    for (int steps = 0; !view.decided && steps < kStepLimit; ++steps) {
        sequencer.Step();
        if (view.drainPending) {
            view.drainPending = false;
            sequencer.FinishDrain();
        }
    }
    MatchOutcome outcome;
    outcome.transcript = std::move(view.transcript);
    outcome.pages = std::move(view.pages);
    outcome.decided = view.decided;
    outcome.winner = view.winner;
    outcome.knockOut = view.knockOut;
    return outcome;
}

}  // namespace pw
