#pragma once
// Qt's own texts (the right-click menus of text boxes, standard buttons and
// dialogs) in Japanese, like the rest of the game, whatever the system's
// language.

class QCoreApplication;
class QTranslator;

namespace pw {

// Installs Qt's Japanese translations (Debian's qt6-translations-l10n) and
// returns them (owned by app); nullptr, leaving Qt's English texts, when
// they are not installed.
QTranslator* loadQtJapaneseTexts(QCoreApplication& app);

}  // namespace pw
