#pragma once
// Qt's own texts (the right-click menus of text boxes, standard buttons and
// dialogs) in the game's language, like the rest of the game, whatever the
// system's language: Japanese from Qt's translations, English as Qt has them.

#include "GameLanguage.h"

class QCoreApplication;
class QTranslator;

namespace pw {

// Installs Qt's Japanese translations (Debian's qt6-translations-l10n) and
// returns them (owned by app); nullptr, leaving Qt's English texts, when
// they are not installed.
QTranslator* loadQtJapaneseTexts(QCoreApplication& app);

// Qt's texts for a game played in the given language: the Japanese
// translations for Japanese; nothing for English, Qt's own language, so a
// system set to another language does not change them either.
QTranslator* loadQtTexts(QCoreApplication& app, Language language);

}  // namespace pw
