#pragma once
// The language of the game's texts. The game is Japanese; English is there
// for a player who asks for it with --language en. The language is chosen
// once, when a program starts, whatever the locale of the machine.

#include <optional>
#include <string_view>

namespace pw {

enum class Language { Japanese, English };

inline constexpr Language kDefaultLanguage = Language::Japanese;

// "ja" or "en", as --language takes them; nothing for any other word.
std::optional<Language> languageFromCode(std::string_view code);
const char* languageCode(Language language);

// The language the running program shows its texts in (Japanese until a
// program chooses another).
Language gameLanguage();
void setGameLanguage(Language language);

// Chooses a language for as long as it lives, then puts the one before back
// (the terminal tool run in-process, tests).
class ScopedLanguage {
public:
    explicit ScopedLanguage(Language language);
    ~ScopedLanguage();
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    Language saved_;
};

}  // namespace pw
