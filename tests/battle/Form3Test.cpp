// The battle window driven tick by tick with scripted dice: layout, opening
// messages, one attack phase by phase, the hit-point drain, both endings and
// closing.
#include "AutoSizeLabel.h"
#include "Form3.h"
#include "GameLook.h"
#include "Module_PlayBGM.h"
#include "PictureDisplay.h"
#include "PlainTextBox.h"
#include "ScriptedRandom.h"
#include "SystemHooks.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace pw;

namespace {

const QColor kRed(255, 0, 0), kYellow(255, 255, 0), kBlue(0, 0, 255);

class BattleWindow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    GameStore store;
    ScriptedRandom dice;
    std::vector<std::string> music;  // every PlayBGM path, in order
    int musicChecks = 0, beeps = 0, programEnds = 0, afterMatch = 0;
    QPointer<Form3> form;

    void SetUp() override
    {
        store.typeTable.build();
        //                level   hp  atk  def  int  agi type
        store.status[0] = {7, 1000, 300, 200, 300, 250, 1};
        store.status[1] = {6, 900, 280, 180, 200, 200, 0};
        store.playerName = {"PLAYER1", "PLAYER2"};
        for (int i = 0; i < 2; ++i) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(i == 0 ? Qt::darkGreen : Qt::darkMagenta);
            const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
            ASSERT_TRUE(picture.save(path));
            store.picturePath[static_cast<std::size_t>(i)] = path.toStdString();
        }
    }

    void TearDown() override
    {
        delete form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dice.exhausted()) << "scripted draws left over";
    }

    void open()
    {
        form = new Form3(store, &dice,
                         BattleHooks{BattleMusic{[this](const std::string& p) { music.push_back(p); },
                                                 [this] { ++musicChecks; }},
                                     SystemHooks{[this] { ++beeps; }, [this] { ++programEnds; }},
                                     [this] { ++afterMatch; }});
    }

    // One sequencer step: a blink tick, then a stepping tick.
    void step()
    {
        ASSERT_TRUE(form->timer1()->isActive()) << "Timer1 is off";
        form->Timer1_Timer();
        form->Timer1_Timer();
    }

    // An attack that misses: no special, normal damage, evaded.
    void scriptEvadedAttack()
    {
        dice.push(3000, 2999);
        dice.push(2, 0);
        dice.push(50, 0);
        dice.push(2000, 0);
    }

    std::string msg() const { return form->messageText(); }
    QString data(int index) const { return form->txtData(index)->text(); }
    bool onlyTimer(QTimer* on) const
    {
        for (QTimer* t : {form->timer1(), form->timer2(), form->timer3()})
            if (t->isActive() != (t == on))
                return false;
        return true;
    }
};

}  // namespace

TEST_F(BattleWindow, LoadLaysOutTheWindowFromTheStore)
{
    store.status[1].hp = 250;  // already low: the counter still starts blue
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("るみなすてら Ver0.77 バトルモード"));
    EXPECT_EQ(form->outerSize(), QSize(440, 400));

    struct Place { QWidget* widget; QRect rect; };
    const Place places[] = {
        {form->txtMsg(), {20, 140, 400, 60}},  {form->cmdStart(), {160, 50, 100, 40}},
        {form->imgPic(0), {30, 10, 120, 120}}, {form->imgPic(1), {270, 10, 120, 120}},
        {form->lblHP(0), {160, 10, 60, 40}},   {form->lblHP(1), {200, 100, 60, 40}},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.widget->geometry(), p.rect) << p.widget->metaObject()->className();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 7; ++j) {
            QLineEdit* box = form->txtData(7 * i + j);
            EXPECT_EQ(box->geometry(), QRect(60 + 240 * i, 216 + 20 * j, j == 0 ? 100 : 40, 18)) << i << "," << j;
            EXPECT_TRUE(box->isReadOnly());
        }
    const char* expected[14] = {" PLAYER1", " 7", " 1000", " 300", " 200", " 300", " 250",
                                " PLAYER2", " 6", " 250",  " 280", " 180", " 200", " 200"};
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(data(k).toStdString(), expected[k]) << k;

    EXPECT_EQ(form->cmdStart()->text(), QStringLiteral("試合開始！(&S)"));
    EXPECT_FALSE(form->txtMsg()->isReadOnly());
    EXPECT_EQ(form->txtMsg()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form->txtMsg()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < 2; ++i) {
        AutoSizeLabel* hp = form->lblHP(i);
        EXPECT_EQ(hp->font().pointSize(), 20);
        EXPECT_EQ(hp->colour(), kBlue);
        EXPECT_EQ(hp->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_TRUE(form->imgPic(i)->hasPicture());
    }
    EXPECT_EQ(form->lblHP(0)->text(), QStringLiteral("1000"));
    EXPECT_EQ(form->lblHP(1)->text(), QStringLiteral("250"));

    EXPECT_FALSE(form->dageki()->isVisibleTo(form));
    EXPECT_EQ(form->dageki()->text(), QStringLiteral("◎"));
    EXPECT_EQ(form->dageki()->alignment(), Qt::AlignCenter);

    // The row labels of both sides and "VS", in the order they were printed.
    const char* labels[7] = {"名　前", "レベル", "体　力", "攻撃力", "防御力", "知　力", "敏捷値"};
    const auto& printed = form->printedTexts();
    ASSERT_EQ(printed.size(), 15u);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 7; ++j) {
            const PrintedText& t = printed[static_cast<std::size_t>(7 * i + j)];
            EXPECT_EQ(t.text.toStdString(), labels[j]);
            EXPECT_EQ(QPoint(t.x, t.y), QPoint(20 + 240 * i, 220 + 20 * j));
            EXPECT_EQ(t.pointSize, 9);
            EXPECT_EQ(t.paletteColour, 0);
        }
    EXPECT_EQ(printed[14].text, QStringLiteral("VS"));
    EXPECT_EQ(QPoint(printed[14].x, printed[14].y), QPoint(180, 260));
    EXPECT_EQ(printed[14].pointSize, 24);
    EXPECT_EQ(printed[14].paletteColour, 9);

    // Only the music check runs until the start button is pressed.
    EXPECT_EQ(form->timer1()->interval(), 300);
    EXPECT_EQ(form->timer2()->interval(), 50);
    EXPECT_EQ(form->timer3()->interval(), 5000);
    EXPECT_EQ(form->bgmCheck()->interval(), 1000);
    EXPECT_TRUE(onlyTimer(nullptr));
    EXPECT_TRUE(form->bgmCheck()->isActive());
    form->BGM_Check_Timer();
    EXPECT_EQ(musicChecks, 1);
    EXPECT_TRUE(music.empty());
}

TEST_F(BattleWindow, TheLargestNumbersFitTheirBoxes)
{
    // 4125 is the most hit points a warrior can have; 965 the most attack.
    store.status[0].hp = 4125;
    store.status[0].attack = 965;
    open();
    const QFontMetrics counter(form->lblHP(0)->font());
    EXPECT_LE(counter.horizontalAdvance(QStringLiteral("4125")), form->lblHP(0)->width());
    QLineEdit* hpBox = form->txtData(2);
    const QFontMetrics box(hpBox->font());
    // Qt's line edit keeps a couple of pixels of frame and margin on each side.
    EXPECT_LE(box.horizontalAdvance(data(2)) + 6, hpBox->width()) << data(2).toStdString();
}

TEST_F(BattleWindow, OpeningMessagesShowOnFourVisibleLines)
{
    store.status[1].agility = 251;  // player 2 is quicker and opens
    open();
    EXPECT_EQ(msg(), "準備がよければ、画面中央上の【試合開始】ボタンを押して下さい。\r\n"
                     "戦闘は全自動で行われ、勝敗が決するまで行われます。\r\n"
                     "\r\n"
                     "先攻は、PLAYER2です。\r\n");
    EXPECT_EQ(form->state().phase, 6);
    // Shown as lines: CRLF becomes a line break, nothing of it is printed.
    QPlainTextEdit* box = form->txtMsg();
    EXPECT_EQ(box->document()->blockCount(), 5);
    EXPECT_EQ(box->document()->findBlockByNumber(3).text(), QStringLiteral("先攻は、PLAYER2です。"));
    // The first attacker's line fits in the 60-pixel box without scrolling.
    form->show();
    QTextCursor last(box->document()->findBlockByNumber(3));
    last.movePosition(QTextCursor::EndOfBlock);
    EXPECT_LE(box->cursorRect(last).bottom(), box->viewport()->height());
    form->hide();
}

TEST_F(BattleWindow, PlayerTypingIntoTheMessageBoxIsKept)
{
    open();
    form->txtMsg()->moveCursor(QTextCursor::End);
    form->txtMsg()->insertPlainText(QStringLiteral("がんばれ"));
    form->appendMessage("!");
    const std::string m = msg();
    EXPECT_EQ(m.substr(m.size() - 17), "\r\nがんばれ!\r\n");
}

TEST_F(BattleWindow, PasteTakesTextAndIgnoresEmptyOrOddClipboardData)
{
    open();
    form->show();
    QPlainTextEdit* box = form->txtMsg();
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    const std::string before = msg();

    // Nothing on the clipboard (data with no format at all), then a picture
    // alone: Ctrl+V and Shift+Insert change nothing.
    auto* picture = new QMimeData;
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    for (QMimeData* data : {new QMimeData, picture}) {
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(msg(), before);
    }

    // Text is pasted, as plain text.
    auto* text = new QMimeData;
    text->setText(QStringLiteral("いけっ"));
    text->setHtml(QStringLiteral("<b>太字</b>"));
    QGuiApplication::clipboard()->setMimeData(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(msg(), before + "いけっ");
    QGuiApplication::clipboard()->clear();
    form->hide();
}

TEST_F(BattleWindow, APasteIsCutToWhatTheMessageBoxHolds)
{
    open();
    form->show();
    QPlainTextEdit* box = form->txtMsg();
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    const auto held = [box] { return box->document()->characterCount() - 1; };
    const int opening = held();
    auto* text = new QMimeData;
    text->setText(QString(200000, QLatin1Char('x')));  // 200 KB on one line
    QGuiApplication::clipboard()->setMimeData(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(held(), PlainTextBox::kMaxLength);
    const std::string m = msg();
    EXPECT_EQ(std::count(m.begin(), m.end(), 'x'), PlainTextBox::kMaxLength - opening);

    // Full: another paste and a typed letter add nothing; once a character
    // is deleted, one fits again.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_A);
    EXPECT_EQ(held(), PlainTextBox::kMaxLength);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(held(), PlainTextBox::kMaxLength - 1);
    QTest::keyClick(box, Qt::Key_A);
    EXPECT_EQ(held(), PlainTextBox::kMaxLength);
    EXPECT_EQ(msg().back(), 'a');

    // A selection is replaced, so pasting over all of it fills the box anew.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(msg(), std::string(PlainTextBox::kMaxLength, 'x'));
    QGuiApplication::clipboard()->clear();
    form->hide();
}

TEST_F(BattleWindow, StartButtonHasTheFirstFocusAndAltKeysNeverType)
{
    open();
    form->show();
    QApplication::setActiveWindow(form);
    EXPECT_EQ(QApplication::focusWidget(), form->cmdStart());
    QTest::keyClick(form->cmdStart(), Qt::Key_Space);
    EXPECT_TRUE(form->timer1()->isActive());
    ASSERT_EQ(music.size(), 1u);

    // With the button gone, Alt+S reaches the message box and types nothing;
    // a plain key still types.
    QPlainTextEdit* box = form->txtMsg();
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    const std::string before = msg();
    QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(box, Qt::Key_S, Qt::MetaModifier);
    EXPECT_EQ(msg(), before);
    QTest::keyClick(box, Qt::Key_S);
    EXPECT_EQ(msg(), before + "s");
    form->hide();
}

TEST_F(BattleWindow, StartButtonHidesItselfStartsTheMusicAndTimer1)
{
    open();
    form->cmdStart()->click();  // the access key and a click both land here
    EXPECT_FALSE(form->cmdStart()->isVisibleTo(form));
    EXPECT_TRUE(onlyTimer(form->timer1()));
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0], Form3::AppFolder() + "F_Wind.mid");
    EXPECT_EQ(Form3::AppFolder().back(), '/');
}

TEST_F(BattleWindow, OneAttackPhaseByPhase)
{
    open();  // player 1 is quicker and opens
    form->CmdStart_Click();

    form->Timer1_Timer();  // blink: nothing happens
    EXPECT_EQ(form->state().phase, 0);
    EXPECT_EQ(beeps, 0);
    form->Timer1_Timer();  // phase 0: the turn header replaces the box, beep
    EXPECT_EQ(msg(), "第 1 ターン　PLAYER1 の攻撃\r\n");
    EXPECT_EQ(beeps, 1);

    dice.push(3000, 100);  // <= intelligence 300: special move
    dice.push(7, 5);       // type 1, middle tier: 800
    dice.push(80, 12);     // damage 812
    step();                // phase 1: the special move, the red mark over player 2
    const std::string special = store.typeTable.specialMoveName(1);
    EXPECT_EQ(msg(), "第 1 ターン　PLAYER1 の攻撃\r\nPLAYER1：必殺！　" + special + "！\r\n");
    AutoSizeLabel* mark = form->dageki();
    EXPECT_TRUE(mark->isVisibleTo(form));
    EXPECT_EQ(mark->text().toStdString(), store.typeTable.hitMark(1));
    EXPECT_EQ(mark->font().pointSize(), 72);
    EXPECT_EQ(QFontInfo(mark->font()).family(), QStringLiteral("IPAPGothic"));  // measured in the Japanese font
    EXPECT_EQ(mark->size(), mark->sizeHint());
    EXPECT_EQ(mark->pos(), QPoint(330 - mark->width() / 2, 70 - mark->height() / 2));
    EXPECT_EQ(mark->colour(), kRed);

    form->Timer1_Timer();  // the blink tick turns it yellow
    EXPECT_EQ(mark->colour(), kYellow);
    EXPECT_TRUE(mark->isVisibleTo(form));
    EXPECT_EQ(form->state().phase, 2);

    dice.push(2000, 1999);  // > agility 200: not evaded
    form->Timer1_Timer();   // phase 2: the mark goes, the defender's line
    EXPECT_FALSE(mark->isVisibleTo(form));
    step();  // phase 3: the result
    EXPECT_EQ(msg(), "第 1 ターン　PLAYER1 の攻撃\r\nPLAYER1：必殺！　" + special + "！\r\nPLAYER2：くっ、まだまだ！\r\n"
                     "攻撃が命中！PLAYER2は 812 のダメージを受けた！\r\n");
    step();  // phase 4: the drain takes over from Timer1
    EXPECT_TRUE(onlyTimer(form->timer2()));
    EXPECT_EQ(form->state().phase, 5);
    EXPECT_EQ(store.status[1].hp, 900);  // not yet stored
}

TEST_F(BattleWindow, DrainRunsFifteenStepsAndTurnsTheCounterRedBelow300)
{
    open();
    form->CmdStart_Click();
    step();                // phase 0
    dice.push(3000, 100);  // special, 800 + 12 = 812 damage to player 2 (900 hp)
    dice.push(7, 5);
    dice.push(80, 12);
    step();
    dice.push(2000, 1999);
    step();
    step();
    step();  // phase 4
    ASSERT_TRUE(onlyTimer(form->timer2()));
    for (int k = 1; k <= 15; ++k) {
        form->Timer2_Timer();  // the toggle tick changes nothing
        EXPECT_EQ(form->drainStep(), k - 1);
        form->Timer2_Timer();
        const int shown = k < 15 ? 900 - 812 * k / 15 : 88;
        const QString text = QString::number(shown);
        EXPECT_EQ(data(9), QStringLiteral(" ") + text) << "step " << k;
        EXPECT_EQ(form->lblHP(1)->text(), text) << "step " << k;
        EXPECT_EQ(form->lblHP(1)->colour(), shown < 300 ? kRed : kBlue) << "step " << k;
        if (k < 15) {
            EXPECT_TRUE(onlyTimer(form->timer2()));
        }
    }
    EXPECT_EQ(store.status[1].hp, 88);
    EXPECT_EQ(form->drainStep(), 0);
    EXPECT_TRUE(onlyTimer(form->timer1()));
    EXPECT_EQ(form->lblHP(0)->text(), QStringLiteral("1000"));  // the attacker's side is untouched
    EXPECT_EQ(data(2), QStringLiteral(" 1000"));

    step();  // phase 5: still standing; player 2's attack follows in the same turn
    step();
    EXPECT_EQ(msg(), "第 1 ターン　PLAYER2 の攻撃\r\n");
    EXPECT_EQ(form->state().turn, 1);
}

TEST_F(BattleWindow, KnockOutEndsTheDrainAtZeroAndTimer3LeadsBackToCreation)
{
    store.status[1].hp = 500;
    open();
    form->CmdStart_Click();
    step();
    dice.push(3000, 100);  // 812 damage against 500 hp
    dice.push(7, 5);
    dice.push(80, 12);
    step();
    dice.push(2000, 1999);
    step();
    step();
    step();
    // 500 - floor(812 * 10 / 15) = -41 < 1: the tenth step shows 0 and ends it.
    for (int k = 1; k <= 10; ++k) {
        form->Timer2_Timer();
        form->Timer2_Timer();
        const int shown = k < 10 ? 500 - 812 * k / 15 : 0;
        EXPECT_EQ(data(9), QStringLiteral(" %1").arg(shown)) << k;
        EXPECT_EQ(form->lblHP(1)->text(), QString::number(shown)) << k;
    }
    EXPECT_EQ(store.status[1].hp, 500 - 812);
    EXPECT_TRUE(onlyTimer(form->timer1()));
    const int beepsBefore = beeps;
    step();  // phase 5: knock-out
    EXPECT_EQ(msg(), "PLAYER2：こ、こんなはずでは……。\r\n\r\nPLAYER1の勝利です。おめでとう！\r\n");
    EXPECT_EQ(beeps, beepsBefore + 1);
    EXPECT_EQ(form->state().gameOver, 1);
    EXPECT_TRUE(onlyTimer(form->timer3()));

    form->Timer3_Timer();
    EXPECT_TRUE(onlyTimer(nullptr));
    EXPECT_FALSE(form->bgmCheck()->isActive());
    EXPECT_EQ(store.picturePath[0], "");
    EXPECT_EQ(store.picturePath[1], "");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(music.back(), "");  // the music stopped
    EXPECT_EQ(programEnds, 0);
    EXPECT_EQ(afterMatch, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());  // the closed window is gone
}

TEST_F(BattleWindow, TimeOutAfterTwentyTurnsStartsTimer3)
{
    store.status[1].hp = 1001;  // more hp left: player 2 wins the decision
    open();
    form->CmdStart_Click();
    for (int attack = 0; attack < 40; ++attack) {
        step();  // header
        scriptEvadedAttack();
        for (int phase = 1; phase <= 5; ++phase)
            step();
        EXPECT_TRUE(onlyTimer(form->timer1())) << "attack " << attack;
    }
    EXPECT_EQ(form->state().turn, 20);
    step();  // turn 21 would begin
    EXPECT_EQ(msg(), "時間切れにより、残りの体力で判定します。\r\n\r\n勝者：PLAYER2　判定勝ちです！！\r\n");
    EXPECT_TRUE(onlyTimer(form->timer3()));
    form->Timer3_Timer();
    EXPECT_EQ(afterMatch, 1);
    EXPECT_EQ(programEnds, 0);
}

TEST_F(BattleWindow, NormalHitMarkIsCentredOnPlayerOne)
{
    store.status[1].agility = 300;  // player 2 opens
    open();
    form->CmdStart_Click();
    step();
    dice.push(3000, 2999);  // no special
    dice.push(2, 1);        // doubled
    dice.push(50, 7);
    step();
    AutoSizeLabel* mark = form->dageki();
    EXPECT_EQ(mark->text(), QStringLiteral("☆"));
    EXPECT_EQ(mark->font().pointSize(), 36);
    EXPECT_EQ(QFontInfo(mark->font()).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(mark->size(), mark->sizeHint());
    EXPECT_EQ(mark->pos(), QPoint(90 - mark->width() / 2, 70 - mark->height() / 2));
    EXPECT_TRUE(mark->isVisibleTo(form));
    EXPECT_EQ(mark->colour(), kRed);
    dice.push(2000, 0);  // evaded: no drain, phases 4 and 5 pass
    step();
    step();
    EXPECT_EQ(msg(), "第 1 ターン　PLAYER2 の攻撃\r\nPLAYER2：これでもくらえっ！\r\nPLAYER1：見切ったぞ！\r\n"
                     "PLAYER1はひらりと身をかわした！\r\n");
    step();
    step();
    EXPECT_TRUE(onlyTimer(form->timer1()));
    EXPECT_EQ(form->state().phase, 0);
}

TEST_F(BattleWindow, ClosingBeforeTheDecisionStopsTheMusicAndEndsTheProgram)
{
    open();
    form->CmdStart_Click();
    step();
    form->close();
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[1], "");
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(afterMatch, 0);
    EXPECT_FALSE(form->timer1()->isActive());
    EXPECT_FALSE(form->bgmCheck()->isActive());
}

TEST_F(BattleWindow, ClosingByHandAfterTheDecisionEndsTheProgramToo)
{
    store.status[1].hp = 20;
    open();
    form->CmdStart_Click();
    step();
    dice.push(3000, 2999);
    dice.push(2, 0);
    dice.push(50, 0);  // 300 - 162 = 138 damage
    step();
    dice.push(2000, 1999);
    step();
    step();
    step();
    while (form->timer2()->isActive())
        form->Timer2_Timer();
    step();  // knock-out
    ASSERT_TRUE(form->timer3()->isActive());
    form->close();  // before Timer3 fires: no window would be left
    EXPECT_EQ(music.back(), "");
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(afterMatch, 0);
    EXPECT_FALSE(form->timer3()->isActive());
}

TEST_F(BattleWindow, UnreadablePictureLeavesItsDisplayEmpty)
{
    store.picturePath[0] = dir.filePath(QStringLiteral("gone.bmp")).toStdString();
    open();
    EXPECT_FALSE(form->imgPic(0)->hasPicture());
    EXPECT_TRUE(form->imgPic(1)->hasPicture());
    EXPECT_EQ(data(0), QStringLiteral(" PLAYER1"));
}

// The window's own music path, through the game's PlayBGM and its
// command-string seam: no audio is touched.
TEST(BattleWindowMusic, StartLoopAndCloseSendTheCommandStrings)
{
    GameStore store;
    store.typeTable.build();
    store.status[0] = {7, 1000, 300, 200, 300, 250, 1};
    store.status[1] = {7, 1000, 300, 200, 300, 200, 0};
    store.playerName = {"PLAYER1", "PLAYER2"};
    std::vector<std::string> sent;
    std::string statusReply = "playing";
    const MciSender recorder = [&](const std::string& command, char* reply, int length) {
        sent.push_back(command);
        if (reply && length >= 7)
            std::copy(statusReply.begin(), statusReply.end(), reply);
        return 0;
    };
    int ends = 0;
    ScriptedRandom dice;
    // The game's own music functions, sending to the recorder.
    auto* form = new Form3(store, &dice,
                           BattleHooks{BattleMusic{[&](const std::string& path) { PlayBGM(path, recorder); },
                                                   [&] { pw::BGM_Check_Timer(recorder); }},
                                       SystemHooks{{}, [&] { ++ends; }},
                                       {}});

    form->CmdStart_Click();
    const std::vector<std::string> started = {
        "stop midifile ", "close midifile",
        "open \"" + Form3::AppFolder() + "F_Wind.mid\" type sequencer alias midifile", "play midifile from 0"};
    EXPECT_EQ(sent, started);

    sent.clear();
    form->BGM_Check_Timer();  // still playing: only the question
    statusReply = "stopped";
    form->BGM_Check_Timer();  // played to its end: from the top again
    EXPECT_EQ(sent, (std::vector<std::string>{"status midifile mode", "status midifile mode", "play midifile from 0"}));

    sent.clear();
    form->close();
    EXPECT_EQ(sent, (std::vector<std::string>{"stop midifile ", "close midifile"}));
    EXPECT_EQ(ends, 1);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BattleWindow, EachTimerRunsItsOwnTickHandler)
{
    open();
    // A timeout as the event loop would deliver it, without waiting for one.
    const auto fire = [](QTimer* t) { ASSERT_TRUE(QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection)); };
    fire(form->bgmCheck());
    EXPECT_EQ(musicChecks, 1);
    fire(form->timer1());
    EXPECT_EQ(form->blinkToggle(), 1);
    fire(form->timer2());
    EXPECT_EQ(form->drainToggle(), 1);
    EXPECT_EQ(form->blinkToggle(), 1);
    fire(form->timer3());
    EXPECT_EQ(afterMatch, 1);
}
