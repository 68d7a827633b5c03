// Every text of the catalogue, in each language, against the widget it goes
// into in the real windows with the game's fonts: button captions within the
// button, printed labels clear of the controls and of one another, each line
// of the battle's message box on one line of the box, message boxes on the
// screen, captions within their title bar. A text that no check places fails
// the test, so a new text cannot go unmeasured.
#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "GameVersion.h"
#include "MessageBox.h"
#include "PictureDisplay.h"
#include "StatusBoxText.h"
#include "UiText.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QAbstractTextDocumentLayout>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

using namespace pw;

namespace {

// What a title bar keeps for the window's icon and its close button: the
// rest is the caption's (the window manager's font is taken to be the
// window font in bold).
constexpr int kTitleBarRoom = 100;
// A message box's title bar holds only its close button.
constexpr int kDialogTitleRoom = 60;

// Widest values of the battle's placeholders: the names are those of the
// players, a turn has two digits, no blow does five-digit damage.
const std::string kWidestTurn = "20";
const std::string kWidestDamage = "88888";

struct Measure {
    TextId id;
    std::string where;
    std::string shown;
    int needed = 0;     // pixels the text takes
    int available = 0;  // pixels it has
};

class NoDice : public RandomSource {
public:
    int draw(int) override { return 0; }
};

// A caption as the button shows it: "&&" is "&", a single "&" underlines.
QString shownCaption(const QString& caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

class TextFit : public ::testing::TestWithParam<Language> {
protected:
    std::vector<Measure> measures;

    void measure(TextId id, const std::string& where, const QString& shown, int needed, int available)
    {
        measures.push_back({id, where, shown.toStdString(), needed, available});
    }

    QString version() const { return gameVersion(); }
    QString withVersion(TextId id) const { return uiText(id, {{"version", version().toStdString()}}); }

    void caption(QWidget& window, int outerWidth, TextId id)
    {
        EXPECT_EQ(window.windowTitle(), withVersion(id)) << textKey(id);
        QFont bold = window.font();
        bold.setBold(true);
        measure(id, "caption", window.windowTitle(), QFontMetrics(bold).horizontalAdvance(window.windowTitle()),
                outerWidth - kTitleBarRoom);
    }

    void button(QPushButton* button, TextId id, const std::string& where)
    {
        EXPECT_EQ(button->text(), uiText(id)) << textKey(id);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QString shown = shownCaption(button->text());
        measure(id, where, shown, button->fontMetrics().horizontalAdvance(shown), contents.width());
        EXPECT_LE(button->fontMetrics().height(), contents.height()) << textKey(id);
    }

    // A text printed on a window's background: clear of every visible control
    // and every other printed text, inside the client area. The room it has is
    // up to the nearest thing on its right.
    void printedTexts(GameWindow& window, const std::map<QString, TextId>& ids, const std::string& where)
    {
        std::vector<QRect> printed;
        for (const PrintedText& p : window.printedTexts()) {
            QFont font = window.font();
            font.setPointSize(p.pointSize);
            const QFontMetrics metrics(font);
            printed.emplace_back(p.x, p.y, metrics.horizontalAdvance(p.text), metrics.height());
        }
        std::vector<QRect> controls;
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isHidden() && !child->isWindow())
                controls.push_back(child->geometry());
        for (std::size_t i = 0; i < printed.size(); ++i) {
            const PrintedText& p = window.printedTexts()[i];
            const QRect& box = printed[i];
            int right = window.width();
            std::vector<QRect> others = controls;
            for (std::size_t k = 0; k < printed.size(); ++k)
                if (k != i)
                    others.push_back(printed[k]);
            for (const QRect& other : others) {
                EXPECT_FALSE(other.intersects(box)) << where << ": \"" << p.text.toStdString() << "\" overlaps something at ("
                                                    << other.x() << ", " << other.y() << ")";
                const bool sameBand = other.top() < box.bottom() && other.bottom() > box.top();
                if (sameBand && other.left() >= box.left())
                    right = std::min(right, other.left());
            }
            EXPECT_LE(box.bottom(), window.height()) << p.text.toStdString();
            const auto found = ids.find(p.text);
            if (found != ids.end())
                measure(found->second, where, p.text, box.width(), right - box.left());
        }
    }

    // Each line of a page of the battle's message box must stay one line of
    // the box, and the page must fit its height.
    void messagePage(Form3& battle, const std::vector<std::pair<TextId, std::string>>& lines)
    {
        std::string page;
        for (const auto& [id, line] : lines)
            page += line + kCrLf;
        battle.setMessage(page);
        QPlainTextEdit* box = battle.txtMsg();
        const int margin = static_cast<int>(box->document()->documentMargin());
        const int available = box->viewport()->width() - 2 * margin;
        for (const auto& [id, line] : lines) {
            const QString shown = QString::fromStdString(line);
            if (!shown.isEmpty())
                measure(id, "battle message box", shown, box->fontMetrics().horizontalAdvance(shown), available);
        }
        // The layout agrees: no line wrapped, and the last line is inside the box.
        ASSERT_EQ(box->document()->blockCount(), int(lines.size()) + 1) << page;  // and the cursor's empty line
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
            EXPECT_LE(block.layout()->lineCount(), 1) << block.text().toStdString();
        const QTextBlock last = box->document()->findBlockByNumber(int(lines.size()) - 1);
        EXPECT_LE(box->document()->documentLayout()->blockBoundingRect(last).bottom(), box->viewport()->height())
            << page;
    }

    // A message box made as the game makes it, for a text and its title: on the
    // screen, and its title within its title bar.
    void messageBox(QWidget* parent, const std::vector<TextId>& ids, const QString& text, const QString& title,
                    MessageIcon icon)
    {
        QMessageBox box;
        prepareMessageBox(box, MessageBoxRequest{parent, text, title, icon});
        const QSize size = box.sizeHint();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (TextId id : ids)
            measure(id, "message box (width on the screen)", text, size.width(), screen.width());
        EXPECT_LE(size.height(), screen.height()) << text.toStdString();
        QFont bold = box.font();
        bold.setBold(true);
        measure(ids.back(), "message box's title", title, QFontMetrics(bold).horizontalAdvance(title),
                size.width() - kDialogTitleRoom);
    }
};

TEST_P(TextFit, EveryTextFitsTheWidgetItGoesInto)
{
    const ScopedLanguage language(GetParam());
    GameStore store;
    store.typeTable.build();
    store.playerName = {"PLAYER1", "PLAYER2"};
    store.status[0] = {15, 9999, 999, 999, 999, 999, 9};
    store.status[1] = {15, 9999, 999, 999, 999, 999, 3};
    const SystemHooks quiet{[] {}, [] {}};
    std::vector<MessageBoxRequest> boxes;
    const MessageBoxHandler recorder = [&boxes](const MessageBoxRequest& r) { boxes.push_back(r); };

    auto creation = std::make_unique<Form1>(store, CreationHooks{{}, quiet, recorder, {}});
    auto chooser = std::make_unique<Form2>(creation.get(), store, DriveSource{}, recorder);
    NoDice dice;
    auto battle = std::make_unique<Form3>(store, &dice,
                                          BattleHooks{BattleMusic{[](const std::string&) {}, [] {}}, quiet, {}});

    // Shown, so that every widget has its real geometry.
    for (QWidget* window : std::initializer_list<QWidget*>{creation.get(), chooser.get(), battle.get()})
        window->show();
    QCoreApplication::processEvents();

    // Captions.
    caption(*creation, creation->outerSize().width(), TextId::CreationCaption);
    caption(*chooser, chooser->width() + 2 * kFrameBorder, TextId::ChooserCaption);
    caption(*battle, battle->outerSize().width(), TextId::BattleCaption);

    // Buttons.
    button(creation->CmdSelPic[0], TextId::SelectPicture1, "creation window");
    button(creation->CmdSelPic[1], TextId::SelectPicture2, "creation window");
    button(creation->CmdStatus[0], TextId::ShowStatus1, "creation window");
    button(creation->CmdStatus[1], TextId::ShowStatus2, "creation window");
    button(creation->CmdStart, TextId::StartBattle, "creation window");
    button(chooser->Command1, TextId::ChooserOk, "chooser");
    button(chooser->Command2, TextId::ChooserCancel, "chooser");
    button(battle->cmdStart(), TextId::BattleStart, "battle window");

    // The sign in a picture frame while its picture is read (drawn a point
    // smaller than the frame's font).
    measure(TextId::ReadingPicture, "creation window's picture frame", uiText(TextId::ReadingPicture),
            creation->ImagePic[0]->fontMetrics().horizontalAdvance(uiText(TextId::ReadingPicture)),
            creation->ImagePic[0]->contentsRect().width());

    // The chooser's label and drive list.
    EXPECT_EQ(chooser->Label1->text(), uiText(TextId::FileNameLabel));
    EXPECT_FALSE(chooser->Label1->geometry().intersects(chooser->Text1->geometry()));
    measure(TextId::FileNameLabel, "chooser", chooser->Label1->text(),
            chooser->Label1->fontMetrics().horizontalAdvance(chooser->Label1->text()),
            chooser->width() - chooser->Label1->x());
    {
        QStyleOptionComboBox option;
        option.initFrom(chooser->Drive1);
        const QRect field = chooser->Drive1->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                      QStyle::SC_ComboBoxEditField, chooser->Drive1);
        EXPECT_EQ(chooser->Drive1->itemText(0), uiText(TextId::DriveRoot));
        for (TextId id : {TextId::DriveRoot, TextId::DriveHome})
            measure(id, "chooser's drive list", uiText(id), chooser->Drive1->fontMetrics().horizontalAdvance(uiText(id)),
                    field.width());
    }

    // Texts printed on the windows.
    printedTexts(*creation, {{withVersion(TextId::CreationTitle), TextId::CreationTitle}}, "creation window");
    std::map<QString, TextId> rows;
    for (TextId id : {TextId::BattleLabelName, TextId::BattleLabelLevel, TextId::BattleLabelHp,
                      TextId::BattleLabelAttack, TextId::BattleLabelDefense, TextId::BattleLabelIntelligence,
                      TextId::BattleLabelAgility})
        rows[uiText(id)] = id;
    printedTexts(*battle, rows, "battle window");
    EXPECT_EQ(battle->printedTexts().size(), 2u * rows.size() + 1) << "a row label is missing";  // and "VS"

    // The battle's message box, page by page as the battle writes them; the
    // opening page as the window wrote it when it opened.
    const std::string p1 = store.playerName[0], p2 = store.playerName[1];
    const auto line = [](TextId id, std::initializer_list<TextArg> args = {}) {
        return std::pair<TextId, std::string>(id, text(id, args));
    };
    const std::pair<TextId, std::string> emptyLine(TextId::BattleReady, "");
    const std::string header = text(TextId::TurnHeader, {{"turn", kWidestTurn}, {"name", p2}});
    const std::string opening = battle->messageText();
    messagePage(*battle, {line(TextId::BattleReady), line(TextId::BattleIsAutomatic), emptyLine,
                          line(TextId::FirstAttacker, {{"name", p1}})});
    EXPECT_EQ(battle->messageText(), opening);
    for (int type = 0; type < WarriorTypeTable::kTypeCount; ++type) {
        const std::string move = store.typeTable.specialMoveName(type);
        const TextId moveId = static_cast<TextId>(static_cast<int>(TextId::MoveExcelSlash) + type);
        ASSERT_EQ(text(moveId), move);
        const std::string special = text(TextId::SpecialAttack, {{"name", p2}, {"move", move}});
        messagePage(*battle, {{TextId::TurnHeader, header},
                              {TextId::SpecialAttack, special},
                              line(TextId::DefenderBraces, {{"name", p1}}),
                              line(TextId::AttackHits, {{"name", p1}, {"damage", kWidestDamage}})});
        measure(moveId, "battle message box, in its special move's line", QString::fromStdString(special),
                measures[measures.size() - 3].needed, measures[measures.size() - 3].available);
    }
    messagePage(*battle, {{TextId::TurnHeader, header},
                          line(TextId::NormalAttack, {{"name", p2}}),
                          line(TextId::DefenderEvades, {{"name", p1}}),
                          line(TextId::AttackDodged, {{"name", p1}})});
    messagePage(*battle, {line(TextId::TimeUp), emptyLine, line(TextId::WinnerByDecision, {{"name", p2}})});
    messagePage(*battle, {line(TextId::LoserKnockedOut, {{"name", p1}}), emptyLine,
                          line(TextId::WinnerByKnockOut, {{"name", p2}})});

    // Message boxes, with a long picture name where one goes.
    const std::string path = "/home/player/Pictures/holidays 2024/the beach at sunset.jpg";
    const QString error = uiText(TextId::ErrorTitle);
    for (int type = 0; type < WarriorTypeTable::kTypeCount; ++type) {
        WarriorStatus w = store.status[0];
        w.type = static_cast<std::int16_t>(type);
        const TextId classId = std::vector<TextId>{TextId::ClassWarrior, TextId::ClassFighter, TextId::ClassMagician,
                                                   TextId::ClassThief, TextId::ClassPaladin}[std::size_t(type / 2)];
        messageBox(creation.get(),
                   {classId, static_cast<TextId>(static_cast<int>(TextId::MoveExcelSlash) + type), TextId::StatusBox,
                    TextId::StatusBoxTitle},
                   QString::fromStdString(statusBoxText(path, w, store.typeTable)), uiText(TextId::StatusBoxTitle),
                   MessageIcon::Information);
    }
    // The start button's own warning, recorded from the real window.
    creation->CmdStart_Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, uiText(TextId::NoPictureText));
    EXPECT_EQ(boxes[0].title, uiText(TextId::NoPictureTitle));
    messageBox(creation.get(), {TextId::NoPictureText, TextId::NoPictureTitle}, boxes[0].text, boxes[0].title,
               MessageIcon::Exclamation);
    for (TextId reason : {TextId::ReasonNotFound, TextId::ReasonNotAFile, TextId::ReasonUnreadable,
                          TextId::ReasonNotAPicture, TextId::ReasonTruncated, TextId::ReasonCorrupt,
                          TextId::ReasonTooLarge, TextId::DropNotLocal, TextId::DropBadCharacter}) {
        messageBox(creation.get(), {reason, TextId::UnreadablePicture, TextId::ErrorTitle},
                   uiText(TextId::UnreadablePicture, {{"path", path}, {"reason", text(reason)}}), error,
                   MessageIcon::Exclamation);
    }
    messageBox(creation.get(), {TextId::DropOnOtherComputer, TextId::ErrorTitle},
               uiText(TextId::UnreadablePicture,
                      {{"path", "file://another-computer.example/" + path},
                       {"reason", text(TextId::DropOnOtherComputer, {{"host", "another-computer.example"}})}}),
               error, MessageIcon::Exclamation);
    messageBox(creation.get(), {TextId::DropNotAFile, TextId::ErrorTitle}, uiText(TextId::DropNotAFile), error,
               MessageIcon::Exclamation);
    messageBox(creation.get(), {TextId::DropManyFiles, TextId::ErrorTitle},
               uiText(TextId::DropManyFiles, {{"count", "12345"}}), error, MessageIcon::Exclamation);
    messageBox(chooser.get(), {TextId::DriveNotReady, TextId::ErrorTitle}, uiText(TextId::DriveNotReady), error,
               MessageIcon::Exclamation);
    messageBox(chooser.get(), {TextId::FolderCannotOpen, TextId::ErrorTitle},
               uiText(TextId::FolderCannotOpen, {{"folder", "/home/player/Pictures/holidays 2024"}}), error,
               MessageIcon::Exclamation);

    // Every text was placed somewhere, and fits there.
    std::set<TextId> placed;
    for (const Measure& m : measures) {
        placed.insert(m.id);
        EXPECT_LE(m.needed, m.available) << textKey(m.id) << " in the " << m.where << ": \"" << m.shown << "\" takes "
                                         << m.needed << " px of " << m.available;
    }
    for (int i = 0; i < kTextCount; ++i)
        EXPECT_TRUE(placed.count(static_cast<TextId>(i))) << textKey(static_cast<TextId>(i)) << " is placed nowhere";

    // The tightest fits, for the record.
    std::sort(measures.begin(), measures.end(),
              [](const Measure& a, const Measure& b) { return a.available - a.needed < b.available - b.needed; });
    std::printf("%s, tightest fits:\n", languageCode(GetParam()));
    for (std::size_t i = 0; i < std::min<std::size_t>(8, measures.size()); ++i)
        std::printf("  %-28s %3d of %3d px  %s\n", textKey(measures[i].id), measures[i].needed, measures[i].available,
                    measures[i].where.c_str());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextFit, ::testing::Values(Language::Japanese, Language::English),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return std::string(info.param == Language::English ? "English" : "Japanese");
                         });

}  // namespace
