/*
 * Keeps the game's language in one process-wide atomic, read and written with relaxed ordering
 * because it is set at start, before league threads read it. It converts to and from the
 * --language codes, and ScopedLanguage swaps a language in for its lifetime and then restores the
 * previous one.
 */
#include "GameLanguage.h"

#include <atomic>

namespace pw {

namespace {
// Set at start, before any thread of a league reads it.
std::atomic<Language> currentLanguage{kDefaultLanguage};
}  // namespace

std::optional<Language> languageFromCode(std::string_view code)
{
    if (code == "ja")
        return Language::Japanese;
    if (code == "en")
        return Language::English;
    return std::nullopt;
}

const char* languageCode(Language language)
{
    // Any value other than English gives "ja".
    return language == Language::English ? "en" : "ja";
}

Language gameLanguage()
{
    return currentLanguage.load(std::memory_order_relaxed);
}

void setGameLanguage(Language language)
{
    currentLanguage.store(language, std::memory_order_relaxed);
}

ScopedLanguage::ScopedLanguage(Language language) : saved_(gameLanguage())
{
    setGameLanguage(language);
}

ScopedLanguage::~ScopedLanguage()
{
    setGameLanguage(saved_);
}

}  // namespace pw
