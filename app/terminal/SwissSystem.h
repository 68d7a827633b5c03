#pragma once
// A Swiss system, for leagues too big for every picture to meet every other:
// each round pairs pictures of equal or nearest scores that have not met,
// gives PLAYER1 to the one that has been PLAYER2 more often, and, with an odd
// number of pictures, a bye (a point without a match) to the lowest-placed
// picture that has not had one (once all have, that has had fewest). A win
// is worth one point.
//
// Pairing looks for pairs that have not met, nearest scores first, whose
// colours keep every picture within one of as often PLAYER1 as PLAYER2,
// none more than one point apart. It searches with backtracking (within a
// bounded effort); only when it finds no such pairing does it look further
// down the scores, then let colours drift, and only when it finds none at
// all does it let two pictures meet again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace pw {

struct SwissPairing {
    std::uint32_t player1 = 0, player2 = 0;  // indices of the league's pictures
};

struct SwissRound {
    std::vector<SwissPairing> pairings;
    std::optional<std::uint32_t> bye;
    std::size_t repeats = 0;  // pairings of two pictures that had met before
};

// Rounds by default: ceil(log2 n) + 2 (19 for 100,000 pictures).
std::uint32_t defaultSwissRounds(std::size_t pictures);

class SwissSystem {
public:
    // tieOrder: each picture's place among those of equal score, lower
    // first (the league draws it from its seed and the picture's path).
    // searchEffort bounds the backtracking of one round's pairing.
    explicit SwissSystem(std::vector<std::uint64_t> tieOrder, std::size_t searchEffort = 200'000);

    // The pairings of the next round. Afterwards report every result, then
    // finishRound().
    SwissRound pairRound();
    void recordResult(const SwissPairing& pairing, bool player1Won);
    void finishRound(const SwissRound& round);

    std::uint32_t score(std::uint32_t picture) const { return players_[picture].score; }
    // Matches as PLAYER1 minus matches as PLAYER2.
    int colourBalance(std::uint32_t picture) const { return players_[picture].balance; }
    std::uint32_t byes(std::uint32_t picture) const { return players_[picture].byes; }
    std::size_t timesMet(std::uint32_t a, std::uint32_t b) const;
    std::uint32_t roundsPaired() const { return round_; }

private:
    struct Player {
        std::uint32_t score = 0;
        int balance = 0;
        int last = 0;  // +1 PLAYER1 last time, -1 PLAYER2, 0 not yet
        std::uint32_t byes = 0;
        std::vector<std::uint32_t> opponents;
    };

    // How far a pairing may go for colours that fit: first they must fit
    // and nobody may meet a picture more than one point below; then they
    // must fit at any distance; then they may drift.
    enum class ColourRule { FitNearby, Fit, Free };

    std::vector<std::uint32_t> rankOrder() const;
    std::optional<std::vector<std::uint32_t>> pairWithoutRepeats(const std::vector<std::uint32_t>& ranked,
                                                                 ColourRule colours) const;
    std::vector<std::uint32_t> pairAllowingRepeats(const std::vector<std::uint32_t>& ranked) const;
    bool coloursClash(std::uint32_t a, std::uint32_t b) const;
    SwissPairing colours(std::uint32_t higher, std::uint32_t lower, std::size_t board) const;

    std::vector<std::uint64_t> tieOrder_;
    std::vector<Player> players_;
    std::size_t searchEffort_;
    std::uint32_t round_ = 0;
};

}  // namespace pw
