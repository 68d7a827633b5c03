// The catalogue of texts: every text in both languages, the English free of
// Japanese, the same placeholders in both, access keys that work, and
// placeholders filled in one pass.
#include "GameLanguage.h"
#include "Placeholders.h"
#include "TextCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

using namespace pw;

namespace {

std::vector<TextId> allTexts()
{
    std::vector<TextId> ids;
    for (int i = 0; i < kTextCount; ++i)
        ids.push_back(static_cast<TextId>(i));
    return ids;
}

// The code points of UTF-8 text (a broken sequence gives 0xFFFD).
std::vector<char32_t> codePoints(const std::string& text)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += std::size_t(length);
    }
    return out;
}

// Kana, kanji, and the full-width spaces, brackets and punctuation of
// Japanese text.
bool isJapanese(char32_t cp)
{
    return (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF)
        || (cp >= 0xFF00 && cp <= 0xFFEF) || cp == 0x2026 || cp == 0xFFFD;
}

std::vector<std::string> placeholdersOf(const std::string& text)
{
    std::vector<std::string> names;
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        if (close != std::string::npos)
            names.push_back(text.substr(open + 1, close - open - 1));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The letter after a single "&", lower case; 0 when there is none.
char accessKey(const std::string& caption)
{
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == '&' && caption[i + 1] != '&')
            return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
        if (caption[i] == '&')
            ++i;
    }
    return 0;
}

}  // namespace

TEST(TextCatalogue, EveryTextHasBothLanguagesAndTheEnglishIsNoLongerJapanese)
{
    std::set<std::string> keys;
    for (TextId id : allTexts()) {
        const std::string key = textKey(id);
        EXPECT_FALSE(key.empty());
        EXPECT_TRUE(keys.insert(key).second) << "two texts keyed " << key;
        const std::string& japanese = textIn(Language::Japanese, id);
        const std::string& english = textIn(Language::English, id);
        EXPECT_FALSE(japanese.empty()) << key;
        EXPECT_FALSE(english.empty()) << key;
        const std::vector<char32_t> points = codePoints(english);
        EXPECT_TRUE(std::none_of(points.begin(), points.end(), isJapanese)) << key << ": " << english;
        EXPECT_EQ(english.find("  "), std::string::npos) << key << ": a double blank, " << english;
        // The placeholders a window or the battle fills in are there in both.
        EXPECT_EQ(placeholdersOf(english), placeholdersOf(japanese)) << key;
        // The lines of a message stay lines, and a button keeps an access key.
        EXPECT_EQ(std::count(english.begin(), english.end(), '\r'), std::count(japanese.begin(), japanese.end(), '\r'))
            << key;
        if (accessKey(japanese) != 0) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(accessKey(english)))) << key << ": " << english;
            EXPECT_EQ(std::count(english.begin(), english.end(), '&'), 1) << key << ": " << english;
        }
    }
}

TEST(TextCatalogue, AccessKeysDoNotClashWithinAWindow)
{
    const std::vector<std::vector<TextId>> windows = {
        {TextId::SelectPicture1, TextId::SelectPicture2, TextId::ShowStatus1, TextId::ShowStatus2,
         TextId::StartBattle},
        {TextId::ChooserOk, TextId::ChooserCancel},
        {TextId::BattleStart},
    };
    for (Language language : {Language::Japanese, Language::English}) {
        for (const std::vector<TextId>& buttons : windows) {
            std::set<char> keys;
            for (TextId id : buttons) {
                const char key = accessKey(textIn(language, id));
                EXPECT_NE(key, 0) << textKey(id);
                EXPECT_TRUE(keys.insert(key).second) << textKey(id) << " repeats the access key " << key << " in "
                                                     << languageCode(language);
            }
        }
    }
}

TEST(TextCatalogue, TheGameLanguageChoosesTheText)
{
    EXPECT_EQ(gameLanguage(), Language::Japanese);
    EXPECT_EQ(text(TextId::ClassThief), "盗賊");
    {
        const ScopedLanguage english(Language::English);
        EXPECT_EQ(text(TextId::ClassThief), "Thief");
        EXPECT_EQ(text(TextId::TurnHeader, {{"turn", "3"}, {"name", "PLAYER2"}}), "Turn 3: PLAYER2 attacks");
    }
    EXPECT_EQ(gameLanguage(), Language::Japanese);
    EXPECT_EQ(text(TextId::TurnHeader, {{"turn", "3"}, {"name", "PLAYER2"}}), "第 3 ターン　PLAYER2 の攻撃");

    struct Case { const char* code; std::optional<Language> language; };
    for (const Case& c : {Case{"ja", Language::Japanese}, Case{"en", Language::English}, Case{"EN", std::nullopt},
                          Case{"", std::nullopt}, Case{"english", std::nullopt}, Case{"fr", std::nullopt}}) {
        EXPECT_EQ(languageFromCode(c.code), c.language) << c.code;
        if (c.language) {
            EXPECT_STREQ(languageCode(*c.language), c.code);
        }
    }
}

TEST(Placeholders, FilledInOnePass)
{
    struct Case { const char* pattern; std::string expected; };
    const Case cases[] = {
        // order, repetition and an empty value
        {"{b} and {a}, {a}{c}", "2 and 1, 1"},
        // a value is never read as a pattern, even when it names another placeholder
        {"{path}: level {a}", "/tmp/{a}.bmp: level 1"},
        // braces that open no known name stay as they are
        {"{} {unknown} {a", "{} {unknown} {a"},
        {"{{a}}", "{1}"},
        {"no placeholder", "no placeholder"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillPlaceholders(c.pattern, {{"a", "1"}, {"b", "2"}, {"c", ""}, {"path", "/tmp/{a}.bmp"}}),
                  c.expected)
            << c.pattern;
}
