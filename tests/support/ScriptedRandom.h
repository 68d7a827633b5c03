#pragma once
// The battle's dice played back from a script: each draw must be asked with
// the range the script expects, in order, and give a value in that range; an
// unscripted draw fails the test.

#include "RandomSource.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>

class ScriptedRandom : public pw::RandomSource {
public:
    // Queue a draw: the range n it must be asked with and the value it gives.
    void push(int n, int value) { script_.emplace_back(n, value); }
    bool exhausted() const { return script_.empty(); }

    int draw(int n) override
    {
        if (script_.empty()) {
            ADD_FAILURE() << "unscripted draw(" << n << ")";
            return 0;
        }
        const auto [expectedN, value] = script_.front();
        script_.pop_front();
        EXPECT_EQ(n, expectedN) << "draw asked with another range than scripted";
        EXPECT_TRUE(value >= 0 && value < expectedN) << "scripted value " << value << " out of range";
        return value;
    }

private:
    std::deque<std::pair<int, int>> script_;
};
