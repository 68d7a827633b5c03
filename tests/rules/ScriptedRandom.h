#pragma once
// A random source that plays back a script of draws and checks that each one
// is made with the range the rules call for, in the order they call for it.

#include "RandomSource.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>

class ScriptedRandom : public pw::RandomSource {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<std::pair<int, int>> script) : script_(script) {}

    // Queue a draw: the range n it must be asked with and the value it gives.
    void push(int n, int value) { script_.emplace_back(n, value); }
    bool exhausted() const { return script_.empty(); }

    int draw(int n) override
    {
        if (script_.empty())
            throw std::logic_error("unscripted draw(" + std::to_string(n) + ")");
        const auto [expectedN, value] = script_.front();
        script_.pop_front();
        if (expectedN != n)
            throw std::logic_error("draw(" + std::to_string(n) + ") where draw(" + std::to_string(expectedN) + ") was scripted");
        if (value < 0 || value >= n)
            throw std::logic_error("scripted value out of range");
        return value;
    }

private:
    std::deque<std::pair<int, int>> script_;
};
