/*
 * Installs Qt's own Japanese translations, loaded from Qt's translations directory and parented to
 * the application, but only when the game is played in Japanese.
 */
#include "QtJapaneseTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pw {

QTranslator* loadQtJapaneseTexts(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // When the load fails nothing is installed, and Qt keeps its built-in English texts.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

QTranslator* loadQtTexts(QCoreApplication& app, Language language)
{
    return language == Language::Japanese ? loadQtJapaneseTexts(app) : nullptr;
}

}  // namespace pw
