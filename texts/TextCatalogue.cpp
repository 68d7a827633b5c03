/*
 * Holds every game text in a compile-time table of key, Japanese and English strings. A
 * compile-time check keeps each TextId listed exactly once and in enum order, so an id's number is
 * its index. Lookups send an out-of-range id to the first entry. On first use the strings are
 * copied once into two arrays, so textIn can hand out references that last for the whole program.
 * text takes the language from gameLanguage and can fill placeholders through fillPlaceholders.
 */
#include "TextCatalogue.h"

#include <array>

namespace pw {

namespace {

// The id is kept only so that inTextIdOrder can compare it with its position; lookups index the
// table by the id's number alone.
struct Entry {
    TextId id;
    const char* key;
    const char* japanese;
    const char* english;
};

// In the order of TextId. The Japanese is the game's own text, character for
// character (full-width spaces and punctuation included); the English says
// the same as a game written in English would, no wider than the widget it
// goes into (tests/texts checks every one against its widget).
constexpr Entry kCatalogue[] = {
    {TextId::BattleReady, "battle.ready",
     "準備がよければ、画面中央上の【試合開始】ボタンを押して下さい。",
     "When you are ready, press the Start! button at the top."},
    {TextId::BattleIsAutomatic, "battle.automatic",
     "戦闘は全自動で行われ、勝敗が決するまで行われます。",
     "The battle runs by itself until one warrior wins."},
    {TextId::FirstAttacker, "battle.first-attacker", "先攻は、{name}です。", "{name} strikes first."},
    {TextId::TurnHeader, "battle.turn-header", "第 {turn} ターン　{name} の攻撃", "Turn {turn}: {name} attacks"},
    {TextId::SpecialAttack, "battle.special-attack", "{name}：必殺！　{move}！", "{name}: Special move! {move}!"},
    {TextId::NormalAttack, "battle.normal-attack", "{name}：これでもくらえっ！", "{name}: Take this!"},
    {TextId::DefenderEvades, "battle.defender-evades", "{name}：見切ったぞ！", "{name}: Too slow!"},
    {TextId::DefenderBraces, "battle.defender-braces", "{name}：くっ、まだまだ！", "{name}: Ugh... not yet!"},
    {TextId::AttackDodged, "battle.attack-dodged", "{name}はひらりと身をかわした！", "{name} nimbly dodges the attack!"},
    {TextId::AttackHits, "battle.attack-hits", "攻撃が命中！{name}は {damage} のダメージを受けた！",
     "A hit! {name} takes {damage} damage!"},
    {TextId::TimeUp, "battle.time-up", "時間切れにより、残りの体力で判定します。",
     "Time is up: the remaining hit points decide."},
    {TextId::WinnerByDecision, "battle.winner-by-decision", "勝者：{name}　判定勝ちです！！",
     "Winner: {name}, by decision!!"},
    {TextId::LoserKnockedOut, "battle.loser-knocked-out", "{name}：こ、こんなはずでは……。",
     "{name}: Th-this can't be..."},
    {TextId::WinnerByKnockOut, "battle.winner-by-knock-out", "{name}の勝利です。おめでとう！",
     "{name} wins. Congratulations!"},

    {TextId::ClassWarrior, "class.warrior", "戦士", "Warrior"},
    {TextId::ClassFighter, "class.fighter", "格闘家", "Fighter"},
    {TextId::ClassMagician, "class.magician", "魔術師", "Magician"},
    {TextId::ClassThief, "class.thief", "盗賊", "Thief"},
    {TextId::ClassPaladin, "class.paladin", "聖騎士", "Paladin"},
    {TextId::MoveExcelSlash, "move.excel-slash", "エクセルスラッシュ", "Excel Slash"},
    {TextId::MoveSummonLuBu, "move.summon-lu-bu", "呂布召還", "Summon Lu Bu"},
    {TextId::MovePlatinumBodyBlow, "move.platinum-body-blow", "プラチナボディブロー", "Platinum Body Blow"},
    {TextId::MoveSuperBuildUpper, "move.super-build-upper", "スーパービルドアッパー", "Super Build Uppercut"},
    {TextId::MoveBurningFlare, "move.burning-flare", "バーニングフレア", "Burning Flare"},
    {TextId::MoveVanishingRay, "move.vanishing-ray", "バニシングレイ", "Vanishing Ray"},
    {TextId::MoveRagingTempest, "move.raging-tempest", "疾風怒濤", "Raging Tempest"},
    {TextId::MoveDanceOfSwords, "move.dance-of-swords", "ダンスオブソード", "Dance of Swords"},
    {TextId::MoveMeltingSpace, "move.melting-space", "メルティングスペース", "Melting Space"},
    {TextId::MovePhiSpace, "move.phi-space", "ファイスペース", "Phi Space"},

    {TextId::StatusBox, "status.box",
     "{path}から変換されたステータス\r\r"
     "タイプ：{class}タイプ\r"
     "レベル：{level}\r"
     "体　力：{hp}\r"
     "攻撃力：{attack}\r"
     "防御力：{defense}\r"
     "知　力：{intelligence}\r"
     "敏捷性：{agility}\r"
     "必殺技：{move}",
     "Warrior made from {path}\r\r"
     "Class: {class}\r"
     "Level: {level}\r"
     "HP: {hp}\r"
     "Attack: {attack}\r"
     "Defense: {defense}\r"
     "Intelligence: {intelligence}\r"
     "Agility: {agility}\r"
     "Special move: {move}"},
    {TextId::StatusBoxTitle, "status.title", "ステータス", "Status"},

    {TextId::CreationCaption, "creation.caption", "るみなすてら Ver{version} 戦士作成モード",
     "Picture Warriors Ver {version} - Warrior Creation"},
    {TextId::CreationTitle, "creation.title", "るみなすてらVer{version}", "Picture Warriors Ver {version}"},
    {TextId::SelectPicture1, "creation.select-picture-1", "１Ｐ画像選択(&S)", "Pick &1P Picture"},
    {TextId::SelectPicture2, "creation.select-picture-2", "２Ｐ画像選択(&K)", "Pick &2P Picture"},
    {TextId::ShowStatus1, "creation.show-status-1", "ステータス表示(&D)", "Show &Details"},
    {TextId::ShowStatus2, "creation.show-status-2", "ステータス表示(&L)", "Show Detai&ls"},
    {TextId::StartBattle, "creation.start-battle", "対戦開始(&B)", "&Battle!"},
    {TextId::ReadingPicture, "creation.reading-picture", "読み込み中…", "Reading..."},
    {TextId::NoPictureText, "creation.no-picture.text", "画像ファイルを選択して下さい。", "Please choose a picture file."},
    {TextId::NoPictureTitle, "creation.no-picture.title", "画像が選択されていません。", "No picture chosen"},
    {TextId::ErrorTitle, "error.title", "エラー", "Error"},
    {TextId::UnreadablePicture, "picture.unreadable", "{path}\rこのファイルは画像として読み込めません。\r{reason}",
     "{path}\rThis file cannot be read as a picture.\r{reason}"},
    {TextId::ReasonNotFound, "picture.reason.not-found", "ファイルが見つかりません。", "The file does not exist."},
    {TextId::ReasonNotAFile, "picture.reason.not-a-file", "通常のファイルではありません。", "It is not a regular file."},
    {TextId::ReasonUnreadable, "picture.reason.unreadable", "ファイルを開けません。", "The file cannot be opened."},
    {TextId::ReasonNotAPicture, "picture.reason.not-a-picture", "画像ではないか、読めない種類の画像です。",
     "It is not a picture, or not of a kind the game reads."},
    {TextId::ReasonTruncated, "picture.reason.truncated", "ファイルが途中で切れています。", "The file is cut short."},
    {TextId::ReasonCorrupt, "picture.reason.corrupt", "画像のデータが壊れています。", "The picture's data is damaged."},
    {TextId::ReasonTooLarge, "picture.reason.too-large", "画像が大きすぎます。", "The picture is too large."},
    {TextId::DropNotAFile, "drop.not-a-file", "ドロップされたものはファイルではありません。\r画像ファイルを１つドロップして下さい。",
     "What was dropped is not a file.\rPlease drop one picture file."},
    {TextId::DropManyFiles, "drop.many-files", "{count} 個のファイルがドロップされました。\r画像ファイルは１つずつドロップして下さい。",
     "{count} files were dropped.\rPlease drop one picture file at a time."},
    {TextId::DropNotLocal, "drop.not-local", "このコンピューターの中のファイルではありません。",
     "It is not a file on this computer."},
    {TextId::DropOnOtherComputer, "drop.on-other-computer", "このファイルはこのコンピューターではなく、{host} にあります。",
     "This file is on {host}, not on this computer."},
    {TextId::DropBadCharacter, "drop.bad-character", "ファイル名に使えない文字（%00）が含まれています。",
     "The file name holds a character no name may hold (%00)."},

    {TextId::ChooserCaption, "chooser.caption", "ファイル選択", "Choose a Picture"},
    {TextId::FileNameLabel, "chooser.file-name", "ファイル名：", "File name:"},
    {TextId::ChooserOk, "chooser.ok", "決定する(&O)", "&OK"},
    {TextId::ChooserCancel, "chooser.cancel", "キャンセル(&C)", "&Cancel"},
    {TextId::DriveNotReady, "chooser.drive-not-ready", "そのドライブは準備ができていません。", "That drive is not ready."},
    {TextId::FolderCannotOpen, "chooser.folder-cannot-open", "{folder}\rこのフォルダは開けません。",
     "{folder}\rThis folder cannot be opened."},
    {TextId::DriveRoot, "chooser.drive.root", "/ (root)", "/ (root)"},
    {TextId::DriveHome, "chooser.drive.home", "~ home", "~ home"},

    {TextId::BattleCaption, "battle.caption", "るみなすてら Ver{version} バトルモード", "Picture Warriors Ver {version} - Battle"},
    {TextId::BattleLabelName, "battle.label.name", "名　前", "Name"},
    {TextId::BattleLabelLevel, "battle.label.level", "レベル", "Lv"},
    {TextId::BattleLabelHp, "battle.label.hp", "体　力", "HP"},
    {TextId::BattleLabelAttack, "battle.label.attack", "攻撃力", "Atk"},
    {TextId::BattleLabelDefense, "battle.label.defense", "防御力", "Def"},
    {TextId::BattleLabelIntelligence, "battle.label.intelligence", "知　力", "Int"},
    {TextId::BattleLabelAgility, "battle.label.agility", "敏捷値", "Agi"},
    {TextId::BattleStart, "battle.start", "試合開始！(&S)", "&Start!"},
};

constexpr bool inTextIdOrder()
{
    // Both the count and each position are checked, so a missing, extra or swapped entry stops the
    // build. For example, if BattleIsAutomatic came before BattleReady, kCatalogue[0].id would be
    // 1, not 0.
    if (std::size(kCatalogue) != static_cast<std::size_t>(kTextCount))
        return false;
    for (std::size_t i = 0; i < std::size(kCatalogue); ++i)
        if (kCatalogue[i].id != static_cast<TextId>(i))
            return false;
    return true;
}
static_assert(inTextIdOrder(), "every TextId has one entry, in the order of the enum");

const Entry& entry(TextId id)
{
    const int index = static_cast<int>(id);
    // An id outside 0 to kTextCount - 1, such as TextId::Count or a cast negative number, falls
    // back to index 0, the BattleReady entry, instead of reading past the array.
    return kCatalogue[index >= 0 && index < kTextCount ? index : 0];
}

// The texts as strings, made once.
struct Strings {
    // Both arrays are sized by kTextCount, which the static_assert ties to the table's length, so
    // the constructor's loop fills every slot.
    std::array<std::string, kTextCount> japanese;
    std::array<std::string, kTextCount> english;
    Strings()
    {
        for (std::size_t i = 0; i < std::size(kCatalogue); ++i) {
            // Each const char* is copied into a std::string here, so later lookups return
            // references and never build a new string.
            japanese[i] = kCatalogue[i].japanese;
            english[i] = kCatalogue[i].english;
        }
    }
};

const Strings& strings()
{
    // A function-local static is built on the first call, and the language guarantees that this
    // happens once even when several threads call at once. The returned arrays live until the
    // program ends, so the references from textIn stay valid.
    static const Strings made;
    return made;
}

}  // namespace

const char* textKey(TextId id)
{
    // Through entry, an out-of-range id gets the key "battle.ready".
    return entry(id).key;
}

const std::string& textIn(Language language, TextId id)
{
    const int index = static_cast<int>(id);
    // This repeats entry's clamp because the Strings arrays are indexed directly rather than
    // through the table.
    const std::size_t at = static_cast<std::size_t>(index >= 0 && index < kTextCount ? index : 0);
    const Strings& all = strings();
    // Any language other than English reads the Japanese array.
    return language == Language::English ? all.english[at] : all.japanese[at];
}

std::string text(TextId id)
{
    // This returns a copy, so a language change afterwards does not affect text already taken.
    return textIn(gameLanguage(), id);
}

std::string text(TextId id, std::initializer_list<TextArg> args)
{
    // The placeholders are filled in the current language's pattern. For example, TurnHeader in
    // English with turn "3" and name "Red" becomes "Turn 3: Red attacks".
    return fillPlaceholders(textIn(gameLanguage(), id), args);
}

}  // namespace pw
