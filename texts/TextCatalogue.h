#pragma once
// The catalogue of the game's texts: every text a player reads, keyed by what
// it is for, in Japanese (the game's own texts, exactly as they have always
// been) and in English. The rules, the windows and the terminal tool all take
// their texts from here; docs/texts-and-languages.md says how to add one.
//
// A text with a name or a number inside holds a placeholder such as {name}
// (see Placeholders.h); the comment at each key lists them.

#include "GameLanguage.h"
#include "Placeholders.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace pw {

enum class TextId {
    // The battle's message box. A line break is CR LF, added by the battle.
    BattleReady,          // before the start button is pressed
    BattleIsAutomatic,
    FirstAttacker,        // {name}
    TurnHeader,           // {turn} {name}: the attacker
    SpecialAttack,        // {name} {move}
    NormalAttack,         // {name}
    DefenderEvades,       // {name}: the defender
    DefenderBraces,       // {name}: the defender
    AttackDodged,         // {name}: the defender
    AttackHits,           // {name}: the defender, {damage}
    TimeUp,
    WinnerByDecision,     // {name}
    LoserKnockedOut,      // {name}
    WinnerByKnockOut,     // {name}

    // The five classes and the ten special moves of the warrior types.
    ClassWarrior,
    ClassFighter,
    ClassMagician,
    ClassThief,
    ClassPaladin,
    MoveExcelSlash,
    MoveSummonLuBu,
    MovePlatinumBodyBlow,
    MoveSuperBuildUpper,
    MoveBurningFlare,
    MoveVanishingRay,
    MoveRagingTempest,
    MoveDanceOfSwords,
    MoveMeltingSpace,
    MovePhiSpace,

    // The status box of a picture's warrior; a line break is a CR alone.
    StatusBox,            // {path} {class} {level} {hp} {attack} {defense} {intelligence} {agility} {move}
    StatusBoxTitle,

    // The creation window.
    CreationCaption,      // {version}
    CreationTitle,        // {version}: printed large on the window
    SelectPicture1,       // buttons: "&" marks the access key
    SelectPicture2,
    ShowStatus1,
    ShowStatus2,
    StartBattle,
    ReadingPicture,       // in a picture frame while its picture is read
    NoPictureText,
    NoPictureTitle,
    ErrorTitle,
    UnreadablePicture,    // {path} {reason}; line breaks are CRs
    ReasonNotFound,
    ReasonNotAFile,
    ReasonUnreadable,
    ReasonNotAPicture,
    ReasonTruncated,
    ReasonCorrupt,
    ReasonTooLarge,
    DropNotAFile,
    DropManyFiles,        // {count}
    DropNotLocal,
    DropOnOtherComputer,  // {host}
    DropBadCharacter,

    // The picture chooser.
    ChooserCaption,
    FileNameLabel,
    ChooserOk,
    ChooserCancel,
    DriveNotReady,
    FolderCannotOpen,     // {folder}
    DriveRoot,
    DriveHome,

    // The battle window.
    BattleCaption,        // {version}
    BattleLabelName,      // the rows of each warrior's statistics
    BattleLabelLevel,
    BattleLabelHp,
    BattleLabelAttack,
    BattleLabelDefense,
    BattleLabelIntelligence,
    BattleLabelAgility,
    BattleStart,

    Count
};

inline constexpr int kTextCount = static_cast<int>(TextId::Count);

// The key's name as docs and test failures show it, e.g. "battle.turn-header".
const char* textKey(TextId id);

// The text in the given language, or in the game's language.
const std::string& textIn(Language language, TextId id);
std::string text(TextId id);
// With its placeholders filled in.
std::string text(TextId id, std::initializer_list<TextArg> args);

}  // namespace pw
