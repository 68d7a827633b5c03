#include "GameCommandLine.h"

#include "PictureKinds.h"

#include <QCommandLineParser>

#include <string_view>

namespace pw {

void describeGameCommandLine(QCommandLineParser& parser)
{
    // Qt's own options are single-dash words (-platform, -style, -display),
    // so single-dash options are read as whole words, never as letter groups.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The file name endings the picture chooser lists, as the chooser has them.
    QString endings;
    for (std::string_view extension : pictureExtensions())
        endings += (endings.isEmpty() ? QStringLiteral(".") : QStringLiteral(" .")) + QString::fromLatin1(extension.data(), qsizetype(extension.size()));
    parser.setApplicationDescription(QStringLiteral(
        "Picture Warriors: a two-player game with a Japanese user interface.\n"
        "Each player picks a picture; five of its pixels become a warrior with a\n"
        "level, a class, a special move and five statistics, and the two warriors\n"
        "fight an automatic, animated battle with music.\n"
        "\n"
        "Pictures given on the command line are chosen for player 1 and player 2\n"
        "when the game opens, as if picked in the picture chooser; one that cannot\n"
        "be read is reported in a message box and leaves its player's choice empty.\n"
        "The picture chooser lists the files ending in\n"
        " %1\n"
        "and the kind of a picture is read from the file's content.\n"
        "\n"
        "The game is in Japanese; --language en plays it in English, every text\n"
        "of its windows included (the desktop menu's \"Play in English\" does the\n"
        "same).\n"
        "\n"
        "Environment: PW_MUSIC_LOG=1 shows the music synthesizer's messages,\n"
        "which are otherwise kept quiet.").arg(endings));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(QStringLiteral("language"),
                                        QStringLiteral("The language of the game's texts: ja (Japanese, the default, "
                                                       "whatever the system's language) or en (English)."),
                                        QStringLiteral("ja|en"), QStringLiteral("ja")));
    parser.addPositionalArgument(QStringLiteral("PICTURE1"), QStringLiteral("Player 1's picture file."),
                                 QStringLiteral("[PICTURE1"));
    parser.addPositionalArgument(QStringLiteral("PICTURE2"), QStringLiteral("Player 2's picture file."),
                                 QStringLiteral("[PICTURE2]]"));
}

bool asksOnlyForInformation(const QStringList& arguments)
{
    QCommandLineParser parser;
    describeGameCommandLine(parser);
    // Qt's own options are unknown to this parser and make parse() report an
    // error; what matters here is only whether help or version was asked for.
    parser.parse(arguments);
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")) ||
           parser.isSet(QStringLiteral("version"));
}

std::optional<Language> chosenLanguage(const QCommandLineParser& parser)
{
    return languageFromCode(parser.value(QStringLiteral("language")).toStdString());
}

std::vector<std::string> pictureArgumentBytes(const QStringList& positional, int argc, const char* const* argv)
{
    std::vector<std::string> bytes;
    int next = 1;  // argv[0] is the program
    for (const QString& argument : positional) {
        while (next < argc && QString::fromLocal8Bit(argv[next]) != argument)
            ++next;
        // Never short of an entry, since the arguments came from argv; the
        // text's UTF-8 is the best guess should that ever change.
        bytes.push_back(next < argc ? std::string(argv[next++]) : argument.toStdString());
    }
    return bytes;
}

}  // namespace pw
