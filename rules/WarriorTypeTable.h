#pragma once
// The ten warrior types: class name, special move and the hit mark shown over
// the defender when that move is used. Two types share each class.

#include <array>
#include <string>

namespace pw {

class WarriorTypeTable {
public:
    static constexpr int kTypeCount = 10;

    // Fills the three lists in type order, the names in the game's language
    // (GameLanguage.h); the creation window does this every time it opens.
    void build();
    bool isBuilt() const { return built_; }

    // Entries of one type; an out-of-range type reads as "".
    const std::string& className(int type) const;
    const std::string& specialMoveName(int type) const;
    const std::string& hitMark(int type) const;

private:
    std::array<std::string, kTypeCount> classNames_;
    std::array<std::string, kTypeCount> specialMoveNames_;
    std::array<std::string, kTypeCount> hitMarks_;
    bool built_ = false;
};

}  // namespace pw
