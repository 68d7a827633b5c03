/*
 * Plays a whole match without timers while a view records every message-box text. Each replace
 * starts a new page and adds an empty line to the running transcript. Each append goes onto both
 * the transcript and the latest page.
 */
#include "MatchTranscript.h"

#include "UnpacedMatch.h"

namespace pw {

namespace {

// Turns each lone CR, and each CRLF pair, into one newline; a lone LF is kept. Example:
// "a\r\nb\rc" becomes "a\nb\nc".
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
class TranscriptView : public UnpacedView {
public:
    std::string transcript;
    std::vector<std::string> pages;

    void setMessage(const std::string& text) override
    {
        // Closes the previous line first, so exactly one empty line separates the texts; even the
        // first set starts the transcript with a newline.
        if (!transcript.empty() && transcript.back() != '\n')
            transcript += '\n';
        transcript += '\n';
        transcript += withNewlines(text);
        pages.push_back(withNewlines(text));
    }
    void appendMessage(const std::string& text) override
    {
        transcript += withNewlines(text + kCrLf);
        // An append before any set reaches only the transcript, since there is no page yet to
        // extend.
        if (!pages.empty())
            pages.back() += withNewlines(text + kCrLf);
    }
    void showHitMark(const HitMark&, PlayerSlot) override {}
    void hideHitMark() override {}
};

}  // namespace

MatchOutcome playWholeMatch(GameStore& store, RandomSource& random)
{
    TranscriptView view;
    BattleSequencer sequencer(store, random, view);
    playUnpaced(sequencer, view);
    MatchOutcome outcome;
    outcome.transcript = std::move(view.transcript);
    outcome.pages = std::move(view.pages);
    outcome.decided = view.decided;
    outcome.winner = view.winner;
    outcome.knockOut = view.knockOut;
    return outcome;
}

}  // namespace pw
