/*
 * Drives the income tax window through its controls and checks the tax text, the bracket list and
 * the globals behind them. Each test hands open() a script that plays the operator while the
 * window is modal; open() then destroys the window. Globals are set up before each test and
 * released after it, and edits to the table or the base last for one opening. Tax is the wage less
 * the base, times the bracket's rate, minus the bracket's quick deduction.
 */
#include "payroll/incometaxwindow.h"

#include "state/globals.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/reportlist.h"

#include "tests/ui/uitest.h"

#include <functional>

namespace {

using Edit = std::function<void(IncomeTaxWindow&)>;

QStringList texts(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* text : list)
        out.append(QString::fromLatin1(text));
    return out;
}

class IncomeTaxWindowTest : public UiTest {
protected:
    void SetUp() override { initGlobals(); }
    void TearDown() override { releaseGlobals(); }

    void open(std::function<void(IncomeTaxWindow&)> script)
    {
        // The window is destroyed here and not in the scripts, so a script left early by a failed
        // ASSERT still ends the modal window. Scripts may capture locals by reference because they
        // run before open() returns.
        session.onModal<IncomeTaxWindow>([script = std::move(script)](IncomeTaxWindow& w) {
            script(w);
            w.destroyWindow();
        });
        ui::loadModal<IncomeTaxWindow>();
    }

    static QStringList column(IncomeTaxWindow& w, int c)
    {
        QStringList texts;
        for (int r = 0; r < w.超级列表框1->rowCount(); ++r)
            texts.append(w.超级列表框1->cellText(r, c));
        return texts;
    }
};

// Selects a bracket (1-based) as the operator does and types into one of its boxes.
Edit setBracket(int bracket, ui::EditBox* IncomeTaxWindow::*box, const char* text)
{
    // Captures by value, since the edit runs after this function has returned. The text stays a
    // bare pointer, so it has to be a literal or outlive the edit. The row is selected first
    // because the boxes write to the current row.
    return [=](IncomeTaxWindow& w) {
        w.超级列表框1->setCurrentRow(bracket - 1);
        (w.*box)->setText(QString::fromLatin1(text));
    };
}

Edit setBase(const char* text)
{
    return [=](IncomeTaxWindow& w) { w.基数编辑框->setText(QString::fromLatin1(text)); };
}

struct TaxCase {
    const char* name;
    // Run in order before the wage is typed: an edit leaves a tax already shown as it is, so the
    // wage has to come last.
    std::vector<Edit> edits;
    const char* wage;
    const char* tax;
};

TEST_F(IncomeTaxWindowTest, TaxOfAWage)
{
    // 3000 less 1200 is 1800, in bracket 2: 180 - 25 = 155. With bracket 3 from 1000, its
    // deduction becomes 25 + 1000 * 5% = 75, so 2001 gives 300.15 - 75 = 225.15. With bracket 9
    // from 90000, its deduction is 10375 + 4500 = 14875 and 95000 gives 42750 - 14875 = 27875,
    // where bracket 8 would give 27625.
    const TaxCase cases[] = {
        {"at the base", {}, "1200", "0"},
        {"below the base", {}, "800", "0"},
        {"1700 in bracket 1", {}, "1700", "25"},
        {"3000 in bracket 2", {}, "3000", "155"},
        {"a fraction, just above bracket 1", {}, "1700.5", "25.05"},
        {"taxable 100000 by the top test", {}, "101200", "29625"},
        {"far into the top bracket", {}, "201200", "74625"},
        // Bracket 3 made to start at 1000: on bracket 2's bound 200 - 25, in bracket 3 it would be 300 - 75.
        {"a bound belongs to its bracket", {setBracket(3, &IncomeTaxWindow::下限编辑框, "1000")}, "3200", "175"},
        {"within 1e-7 above a bound", {setBracket(3, &IncomeTaxWindow::下限编辑框, "1000")}, "3200.00000001",
         "175.000000001"},
        {"clearly above a bound", {setBracket(3, &IncomeTaxWindow::下限编辑框, "1000")}, "3201", "225.15"},
        // The top test comes before bracket 8 once bracket 9 starts at 90000.
        {"top test before the later brackets", {setBracket(9, &IncomeTaxWindow::下限编辑框, "90000")}, "96200",
         "27875"},
        {"rate 12 in bracket 2, with its quick deduction 35", {setBracket(2, &IncomeTaxWindow::税率编辑框, "12")},
         "3000", "181"},
        {"a changed base", {setBase("2000")}, "2500", "25"},
        {"the top bracket after its '-' became 0",
         {[](IncomeTaxWindow& w) { w.超级列表框1->setCurrentRow(8); }}, "201200", "74625"},
    };
    for (const TaxCase& c : cases) {
        SCOPED_TRACE(c.name);
        open([&](IncomeTaxWindow& w) {
            for (const Edit& edit : c.edits)
                edit(w);
            w.工资编辑框->setText(QString::fromLatin1(c.wage));
            EXPECT_EQ(w.所得税编辑框->text(), QString::fromLatin1(c.tax));
        });
    }
}

TEST_F(IncomeTaxWindowTest, OpensOnTheBuiltInTableWithBracketOneShown)
{
    open([&](IncomeTaxWindow& w) {
        // Each deduction is the one before plus the lower bound times the rise in rate, so the tax
        // does not jump at a bound: 500 * 5% = 25, then 25 + 2000 * 5% = 125.
        EXPECT_EQ(column(w, 4), texts({"0", "25", "125", "375", "1375", "3375", "6375", "10375", "15375"}));
        EXPECT_EQ(column(w, 2).last(), QStringLiteral("-"));
        EXPECT_EQ(w.基数编辑框->text(), QStringLiteral("1200"));
        EXPECT_EQ(w.超级列表框1->currentRow(), 0);
        EXPECT_EQ(w.级数编辑框->text(), QStringLiteral("1"));
        EXPECT_EQ(w.上限编辑框->text(), QStringLiteral("500"));
        EXPECT_EQ(w.税率编辑框->text(), QStringLiteral("5"));
        EXPECT_EQ(gTaxBase, 1200);
        // The top bracket has no upper bound: the list shows "-" while the global holds 0.
        EXPECT_EQ(gTaxBracketUpper[8], 0);
    });
}

TEST_F(IncomeTaxWindowTest, EditsShowInTheColumnAtOnceAndInTheTaxAtTheNextWage)
{
    open([&](IncomeTaxWindow& w) {
        w.工资编辑框->setText(QStringLiteral("3000"));
        ASSERT_EQ(w.所得税编辑框->text(), QStringLiteral("155"));

        setBracket(2, &IncomeTaxWindow::税率编辑框, "12")(w);
        EXPECT_EQ(column(w, 3)[1], QStringLiteral("12"));
        // A new rate moves its own deduction and those after it: 500 * 7% = 35, 35 + 2000 * 3% =
        // 95, 95 + 5000 * 5% = 345.
        EXPECT_EQ(column(w, 4).mid(0, 5), texts({"0", "35", "95", "345", "1345"}));
        EXPECT_EQ(w.所得税编辑框->text(), QStringLiteral("155"));
        setBase("1000")(w);
        EXPECT_EQ(w.所得税编辑框->text(), QStringLiteral("155"));

        // Going by way of 30000 makes the second 3000 a real change of the box's text.
        w.工资编辑框->setText(QStringLiteral("30000"));
        w.工资编辑框->setText(QStringLiteral("3000"));  // X = 2000 in bracket 2: 240 - 35
        EXPECT_EQ(w.所得税编辑框->text(), QStringLiteral("205"));
    });
}

TEST_F(IncomeTaxWindowTest, ShowingTheTopBracketTurnsItsDashIntoZero)
{
    open([&](IncomeTaxWindow& w) {
        // Selecting the row is enough to turn the dash into 0; nothing is typed.
        w.超级列表框1->setCurrentRow(8);
        EXPECT_EQ(w.级数编辑框->text(), QStringLiteral("9"));
        EXPECT_EQ(w.上限编辑框->text(), QStringLiteral("0"));
        EXPECT_EQ(column(w, 2).last(), QStringLiteral("0"));
    });
}

TEST_F(IncomeTaxWindowTest, BoxesEditNothingWithoutACurrentRow)
{
    open([&](IncomeTaxWindow& w) {
        w.超级列表框1->setCurrentRow(-1);
        w.下限编辑框->setText(QStringLiteral("7"));
        EXPECT_EQ(column(w, 1), texts({"0", "500", "2000", "5000", "20000", "40000", "60000", "80000",
                                             "100000"}));
        EXPECT_EQ(gTaxBracketLower[0], 0);
    });
}

TEST_F(IncomeTaxWindowTest, EveryControlLiesWholeInsideTheWindowsStatedSize)
{
    open([](IncomeTaxWindow& w) {
        EXPECT_EQ(w.outerSize(), QSize(511, 380));
        EXPECT_TRUE(w.client()->rect().contains(w.选择夹1->geometry()));
        QWidget* page = w.选择夹1->page(0);
        ASSERT_GT(page->height(), 250);  // laid out
        // Direct children only, so that the inner widgets of a control are not counted.
        const QList<QWidget*> controls = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        EXPECT_EQ(controls.size(), 18);  // the list, ten captions, seven boxes
        for (const QWidget* control : controls)
            EXPECT_TRUE(page->rect().contains(control->geometry()))
                << control->objectName().toStdString() << " at " << control->y() << ".." << control->geometry().bottom()
                << " in a page " << page->height() << " high";
    });
}

TEST_F(IncomeTaxWindowTest, ReopeningRestoresTheBuiltInTable)
{
    open([&](IncomeTaxWindow& w) {
        setBracket(2, &IncomeTaxWindow::税率编辑框, "12")(w);
        setBracket(9, &IncomeTaxWindow::下限编辑框, "90000")(w);
        setBase("5")(w);
    });
    // initGlobals() runs once per test, so it is this second opening that has to bring the table
    // and the base back.
    open([&](IncomeTaxWindow& w) {
        EXPECT_EQ(column(w, 3), texts({"5", "10", "15", "20", "25", "30", "35", "40", "45"}));
        EXPECT_EQ(column(w, 1).last(), QStringLiteral("100000"));
        EXPECT_EQ(column(w, 2).last(), QStringLiteral("-"));
        EXPECT_EQ(column(w, 4).last(), QStringLiteral("15375"));
        EXPECT_EQ(w.基数编辑框->text(), QStringLiteral("1200"));
        w.工资编辑框->setText(QStringLiteral("3000"));
        EXPECT_EQ(w.所得税编辑框->text(), QStringLiteral("155"));
    });
}

}  // namespace
