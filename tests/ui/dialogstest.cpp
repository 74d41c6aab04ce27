// The scripted stand-in for message boxes, input boxes, open-file dialogs and
// pop-up menus, and the filter text of the open-file dialog.

#include "tests/ui/uitest.h"

#include "data/conversions.h"
#include "ui/dialogs.h"
#include "ui/localisation.h"

#include <QAction>
#include <QCoreApplication>
#include <QLocale>
#include <QMenu>

namespace {

using ui::MessageAnswer;
using ui::MessageButtons;
using ui::MessageIcon;

class DialogsTest : public UiTest {};

TEST_F(DialogsTest, MessageBoxesAreRecordedExactlyAndAnsweredFromTheQueue)
{
    // expectMessage checks the text of the box as well as answering it, while answerMessage
    // answers whatever box comes next. The answers go out in the order they were queued: No, Ok,
    // Cancel.
    session.expectMessage(QStringLiteral("是否要彻底删除这条记录？"), MessageAnswer::No);
    session.answerMessage(MessageAnswer::Ok);
    session.answerMessage(MessageAnswer::Cancel);

    EXPECT_EQ(ui::messageBox(QStringLiteral("是否要彻底删除这条记录？"), MessageIcon::Question, MessageButtons::YesNo,
                             QStringLiteral("提示")),
              MessageAnswer::No);
    // Without buttons and title the box counts as one with a lone Ok button and an empty title;
    // the second record below checks both.
    EXPECT_EQ(ui::messageBox(QStringLiteral("密码错误。"), MessageIcon::Information), MessageAnswer::Ok);
    EXPECT_EQ(ui::messageBox(QStringLiteral("确定？"), MessageIcon::Stop, MessageButtons::OkCancel),
              MessageAnswer::Cancel);

    ASSERT_EQ(session.messages().size(), 3);
    const ui::MessageRecord& first = session.messages().at(0);
    EXPECT_EQ(first.text, QStringLiteral("是否要彻底删除这条记录？"));
    EXPECT_EQ(first.title, QStringLiteral("提示"));
    EXPECT_EQ(first.icon, MessageIcon::Question);
    EXPECT_EQ(first.buttons, MessageButtons::YesNo);
    const ui::MessageRecord& second = session.messages().at(1);
    EXPECT_EQ(second.title, QString());
    EXPECT_EQ(second.icon, MessageIcon::Information);
    EXPECT_EQ(second.buttons, MessageButtons::Ok);
    EXPECT_EQ(session.messages().at(2).icon, MessageIcon::Stop);
    EXPECT_EQ(session.messageTexts(), (QStringList{QStringLiteral("是否要彻底删除这条记录？"),
                                                   QStringLiteral("密码错误。"), QStringLiteral("确定？")}));
}

TEST_F(DialogsTest, InputBoxOpenFileAndPopupMenuAnswerFromTheirQueues)
{
    session.answerInput(QStringLiteral("行政部套帐"));
    // nullopt is an answer too: the second box returns it, and callers can tell it from an empty
    // text.
    session.answerInput(std::nullopt);
    EXPECT_EQ(ui::inputBox(QStringLiteral("请输入要增加的套帐名称："), QStringLiteral("输入套帐名称"),
                           QStringLiteral("请输入套帐名称")),
              QStringLiteral("行政部套帐"));
    EXPECT_EQ(ui::inputBox(QStringLiteral("p"), QStringLiteral("t"), QString()), std::nullopt);
    ASSERT_EQ(session.inputs().size(), 2);
    EXPECT_EQ(session.inputs().at(0).title, QStringLiteral("输入套帐名称"));
    EXPECT_EQ(session.inputs().at(0).initialText, QStringLiteral("请输入套帐名称"));

    const QString filter = QStringLiteral("所有文件(*.*)|*.*|位图(*.bmp)|*.bmp|JPGE(*.jpg)|*.jpg");
    session.answerOpenFile(QStringLiteral("/tmp/photo.jpg"));
    EXPECT_EQ(ui::openFileDialog(QStringLiteral("打开文件"), filter), QStringLiteral("/tmp/photo.jpg"));
    EXPECT_EQ(session.openFiles().at(0).filter, filter);

    QMenu menu;
    int triggered = 0;
    QAction* relogin = menu.addAction(QStringLiteral("重新登入"));
    // This separator and the next item are hidden, so the recorded list below has three entries,
    // not five.
    menu.addSeparator()->setVisible(false);
    menu.addAction(QStringLiteral("信息设置"))->setVisible(false);
    // The & that marks a shortcut letter is dropped in the record: 修改密码(&P) is listed as 修改密码(P).
    menu.addAction(QStringLiteral("修改密码(&P)"));
    menu.addAction(QStringLiteral("&找回密码"));
    QObject::connect(relogin, &QAction::triggered, [&triggered] { ++triggered; });
    session.answerPopup(QStringLiteral("重新登入"));
    // An empty answer picks nothing: the second menu returns nullptr and triggered stays at 1.
    session.answerPopup(QString());
    EXPECT_EQ(ui::popupMenu(&menu, QPoint(30, 40)), relogin);
    EXPECT_EQ(ui::popupMenu(&menu, QPoint(30, 40)), nullptr);
    EXPECT_EQ(triggered, 1);
    ASSERT_EQ(session.popups().size(), 2);
    EXPECT_EQ(session.popups().at(0).items, (QStringList{QStringLiteral("重新登入"), QStringLiteral("修改密码(P)"),
                                                         QStringLiteral("找回密码")}));
    EXPECT_EQ(session.popups().at(0).position, QPoint(30, 40));
    EXPECT_EQ(session.popups().at(0).chosen, QStringLiteral("重新登入"));
}

// A plain TEST without the UiTest fixture, whose session would turn each provoked failure into a
// real one.
TEST(ScriptedDialogs, UnexpectedOrMismatchedBoxesFailTheTest)
{
    // Declared outside the block because the last failure is reported as the session is destroyed,
    // and the list must still exist then.
    QStringList failures;
    {
        ui::TestSession session([&failures](const QString& message) { failures << message; });
        // Nobody expected it: failed, and closed as the close box would.
        EXPECT_EQ(ui::messageBox(QStringLiteral("打开数据库失败。"), MessageIcon::Information, MessageButtons::YesNo),
                  MessageAnswer::No);
        session.expectMessage(QStringLiteral("用户名错误。"));
        // The mismatched box still uses up the expectation; otherwise the next box would be
        // compared with it and the third failure would be a different one.
        ui::messageBox(QStringLiteral("答案错误。"), MessageIcon::Stop);
        session.answerMessage(MessageAnswer::Yes);
        // Yes is queued, but the box offers only Ok, so the answer counts as a failure and Ok is
        // returned.
        EXPECT_EQ(ui::messageBox(QStringLiteral("只有确定")), MessageAnswer::Ok);
        EXPECT_EQ(ui::inputBox(QStringLiteral("p"), QString(), QString()), std::nullopt);
        QMenu menu;
        menu.addAction(QStringLiteral("删除"));
        session.answerPopup(QStringLiteral("编辑"));
        EXPECT_EQ(ui::popupMenu(&menu, QPoint()), nullptr);
        session.expectMessage(QStringLiteral("从未出现"));
    }
    ASSERT_EQ(failures.size(), 6);
    EXPECT_TRUE(failures.at(0).contains(QStringLiteral("unexpected message box: \"打开数据库失败。\"")));
    EXPECT_TRUE(failures.at(1).contains(QStringLiteral("expected \"用户名错误。\"")));
    EXPECT_TRUE(failures.at(2).contains(QStringLiteral("does not offer it")));
    EXPECT_TRUE(failures.at(3).contains(QStringLiteral("unexpected input box")));
    EXPECT_TRUE(failures.at(4).contains(QStringLiteral("offers no item \"编辑\"")));
    EXPECT_TRUE(failures.at(5).contains(QStringLiteral("never came: \"从未出现\"")));
}

TEST(FileFilter, FilterTextBecomesQtNameFilters)
{
    struct Case {
        QString filter;
        QString expected;
    };
    // The bars separate pairs of label and pattern; each pair becomes "label (patterns)" and the
    // pairs are joined by ";;". On the way *.* turns into *, a semicolon between patterns into a
    // space, as in (*.bmp *.jpg), and a missing pattern into (*). An empty filter stays empty.
    const Case cases[] = {
        {QStringLiteral("所有文件(*.*)|*.*|位图(*.bmp)|*.bmp|JPGE(*.jpg)|*.jpg"),
         QStringLiteral("所有文件(*.*) (*);;位图(*.bmp) (*.bmp);;JPGE(*.jpg) (*.jpg)")},
        {QStringLiteral("图片|*.bmp;*.jpg"), QStringLiteral("图片 (*.bmp *.jpg)")},
        {QStringLiteral("文本|"), QStringLiteral("文本 (*)")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::qtFileFilter(c.filter), c.expected) << c.filter.toStdString();
}

}  // namespace

namespace {

// Qt's own dialogs and the calendar speak Chinese; the program's conversions
// stay in the C locale whatever Qt's locale is.
TEST(QtLanguageTest, QtsOwnTextsAndDatesAreChineseTheProgramsConversionsUnchanged)
{
    // A default-constructed QLocale copies the default of the moment. The default holds for the
    // whole process, so it is put back at the end for the tests that follow.
    const QLocale before;
    const QString dateBefore = dateTimeToText(42552.5);
    ASSERT_TRUE(ui::useChineseForQt());
    struct Case {
        const char* context;
        const char* source;
        QString chinese;
    };
    // translate returns the source text itself when it finds no translation, so a missing one
    // shows up here as English.
    const Case cases[] = {
        {"QFileSystemModel", "Name", QStringLiteral("名称")},
        {"QPrintDialog", "Print", QStringLiteral("打印")},
        {"QPrintPreviewDialog", "Print Preview", QStringLiteral("打印预览")},
        {"QAbstractFileIconProvider", "Folder", QStringLiteral("文件夹")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), c.chinese) << c.source;
    // Built after useChineseForQt so that it picks up the new default. QLocale counts days from
    // Monday, so day 1 is 周一.
    const QLocale qt;
    EXPECT_EQ(qt.standaloneMonthName(7), QStringLiteral("七月"));
    EXPECT_EQ(qt.dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));

    EXPECT_EQ(numberToText(1234.5), QStringLiteral("1234.5"));
    // Reading stops at the comma: "1,234.5" gives 1, not 1234.5, whatever group separator Qt's
    // locale has.
    EXPECT_DOUBLE_EQ(textToNumber(QStringLiteral("1,234.5")), 1.0);
    EXPECT_EQ(dateTimeToText(42552.5), dateBefore);
    QLocale::setDefault(before);
}

}  // namespace
