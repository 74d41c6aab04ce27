// The age and seniority update: the completed years, the field each button
// works on, and the runs that stop early or write nothing.

#include "personnel/autoupdatewindow.h"

#include "categoryfixture.h"
#include "data/conversions.h"
#include "ui/controls.h"

namespace {

// The alias under which the run looks for the table. A table that is open without it makes the run
// return false, as the case "open without the alias" shows.
const QString kAlias = QStringLiteral("员工信息表");
const QString k出生日期 = QStringLiteral("出生日期");
const QString k年龄 = QStringLiteral("年龄");

// Takes plain ASCII date text, with or without a time of day, because the conversion goes through
// Latin-1.
DateTime at(const char* text)
{
    return textToDateTime(QString::fromLatin1(text));
}

// Fails the write into the record with the given number.
class FailingWriteAccess : public LocalDataAccess {
public:
    // Record numbers count from 1, so passing 0 matches no record and every write goes through to
    // the base class.
    explicit FailingWriteAccess(int failingRecord) : m_failingRecord(failingRecord) {}
    bool writeNumber(const QString& field, double value) override
    {
        if (recordNumber() == m_failingRecord)
            return false;
        return LocalDataAccess::writeNumber(field, value);
    }

private:
    int m_failingRecord;
};

// Drives the update in two ways: through the buttons of a modal window, and by calling
// updateYearsField directly through update(). Both work on the one program-wide table database, so
// the tests can arrange records and read results through db().
class AutoUpdateTest : public CategoryTest {
protected:
    // One employee per date, each with the years fields at 99; the table stays
    // open under its alias.
    void makeEmployees(const QList<DateTime>& dates, const QString& dateField = k出生日期)
    {
        // A failed assertion here leaves only this helper, not the calling test, which then runs
        // on against an incomplete table.
        ASSERT_TRUE(db().create(employeePath(), layoutOf(QStringLiteral("员工信息.edb"))));
        ASSERT_TRUE(db().open(employeePath(), kAlias));
        for (qsizetype i = 0; i < dates.size(); ++i) {
            ASSERT_TRUE(db().appendBlank());
            db().writeText(QStringLiteral("员工编号"), QString::number(i + 1));
            ASSERT_TRUE(db().writeDateTime(dateField, dates.at(i)));
            // 99 is a value no case computes, so a 99 read back afterwards means that the run did
            // not write that record.
            for (const char* years : {"年龄", "本单位工作工龄", "工作工龄"})
                ASSERT_TRUE(db().writeNumber(QString::fromUtf8(years), 99));
        }
    }

    // Gives one value per record in record order. The list is empty both for a table without
    // records and when the table cannot be selected. Reading moves the record position and leaves
    // the employee table current.
    QList<int> years(const QString& field)
    {
        QList<int> values;
        if (!db().select(employeePath()))
            return values;
        for (db().first(); !db().isAfterLast(); db().skip(1))
            values.append(int(db().readNumber(field)));
        return values;
    }

    bool update(DateTime now, DataAccess* through = nullptr)
    {
        // The clock is fixed at the given moment, and the window is built but not shown. Without a
        // second argument the fixture's own access object does the writing.
        AutoUpdateWindow window(through ? *through : access, [now] { return now; });
        return window.updateYearsField(k出生日期, k年龄);
    }
};

TEST_F(AutoUpdateTest, EachButtonWritesItsYearsFieldFromItsDateField)
{
    ASSERT_TRUE(db().create(employeePath(), layoutOf(QStringLiteral("员工信息.edb"))));
    ASSERT_TRUE(db().open(employeePath(), kAlias));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(db().appendBlank());
        // DateTime counts in days, so each record starts about a year after the one before. The
        // birth dates become 1970-06-01, 1971-06-01 06:00 and 1972-05-31 12:00, which makes 35, 34
        // and 33 completed years on 2005-06-01.
        db().writeDateTime(QStringLiteral("出生日期"), at("1970-06-01") + 365.25 * i);
        db().writeDateTime(QStringLiteral("本单位工作时间"), at("1995-06-01") + 365.25 * i);
        db().writeDateTime(QStringLiteral("参加工作时间"), at("1990-06-01") + 365.25 * i);
    }
    const struct {
        const char* button;
        // A function instead of a pointer, because the window exists only once the modal handler
        // runs.
        std::function<ui::Button*(AutoUpdateWindow&)> of;
        const char* field;
        QList<int> years;
    } buttons[] = {
        {"更新年龄", [](AutoUpdateWindow& w) { return w.更新年龄按钮; }, "年龄", {35, 34, 33}},
        {"更新本单位工龄", [](AutoUpdateWindow& w) { return w.更新本单位工龄按钮; }, "本单位工作工龄", {10, 9, 8}},
        {"更新总工龄", [](AutoUpdateWindow& w) { return w.更新总工龄按钮; }, "工作工龄", {15, 14, 13}},
    };
    const DateTime now = at("2005-06-01 09:30:00");
    int clockReads = 0;
    // Has to be registered before loadModal below, whose call brings up the window that this
    // handler operates.
    session.onModal<AutoUpdateWindow>([&](AutoUpdateWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("自动更新(年龄和工龄)"));
        EXPECT_EQ(w.outerSize(), QSize(360, 95));
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.button);
            ui::Button* button = b.of(w);
            EXPECT_EQ(button->text(), QString::fromUtf8(b.button));
            const QString field = QString::fromUtf8(b.field);
            // The years fields were never filled here, so they read 0. Checking just before each
            // click also shows that the earlier buttons left this field alone.
            EXPECT_EQ(years(field), (QList<int>{0, 0, 0}));
            button->click();
            EXPECT_EQ(years(field), b.years);
        }
        EXPECT_EQ(clockReads, 3) << "one reading of the clock per run";
        EXPECT_FALSE(w.isDestroyed()) << "it stays open";
        w.destroyWindow();
    });
    ui::loadModal<AutoUpdateWindow>(access, AutoUpdateWindow::Clock([&] {
                                        ++clockReads;
                                        return now;
                                    }));
    EXPECT_TRUE(session.messages().isEmpty());
}

// The completed years on a day and the table states a run meets, as one table:
// each case arranges the employee table, runs the update once and reads 年龄.
TEST_F(AutoUpdateTest, AgesFromTheDatesAndTheTableStates)
{
    const QList<DateTime> dates = {at("1980-01-01"), at("1981-01-01"), at("1982-01-01")};
    // Returns a function, so that the table is made inside the loop, after the previous case has
    // been cleared away. Only the pointer to the date literal is kept, and literals outlive the
    // loop.
    const auto born = [this](const char* date) { return [this, date] { makeEmployees({at(date)}); }; };
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* now;
        int failingRecord;  // 0: none
        bool result;
        // Expected 年龄 per record: the difference of the years, less one while the month and day
        // are not yet reached. Born 2005-07-01, seen on 2005-03-10: 0 - 1 = -1. Born 2007-01-01 on
        // the same day: -2 with nothing taken off, since 1 January has passed. Negative results
        // are stored as they are.
        QList<int> years;
    } cases[] = {
        {"1980-03-10 on the day before", born("1980-03-10"), "2005-03-09", 0, true, {24}},
        {"1980-03-10 on the day", born("1980-03-10"), "2005-03-10", 0, true, {25}},
        {"1980-03-10 the day after", born("1980-03-10"), "2005-03-11", 0, true, {25}},
        {"times of day do not count", born("1980-03-10 23:59:00"), "2005-03-10 00:01:00", 0, true, {25}},
        {"a month earlier in the year", born("1980-03-10"), "2005-02-28", 0, true, {24}},
        {"29 February on 28 February of a common year", born("1980-02-29"), "2005-02-28", 0, true, {24}},
        {"29 February on 1 March of a common year", born("1980-02-29"), "2005-03-01", 0, true, {25}},
        {"29 February on 29 February", born("1980-02-29"), "2008-02-29", 0, true, {28}},
        {"across new year", born("1980-12-31"), "1981-01-01", 0, true, {0}},
        {"a date later in the current year", born("2005-07-01"), "2005-03-10", 0, true, {-1}},
        {"a date in a later year", born("2007-01-01"), "2005-03-10", 0, true, {-2}},
        {"an empty table", [&] { makeEmployees({}); }, "2000-06-01", 0, true, {}},
        {"open under its alias but not current",
         [&] {
             // makeCategories closes its table again, so the open that follows it is what takes
             // the current place from the employee table.
             makeEmployees(dates);
             makeCategories({{QStringLiteral("学历"), QStringLiteral("本科")}});
             ASSERT_TRUE(db().open(categoryPath()));
         },
         "2000-06-01", 0, true, {20, 19, 18}},
        {"not open yet",
         [&] {
             makeEmployees(dates);
             ASSERT_TRUE(db().close(employeePath()));
         },
         "2000-06-01", 0, true, {20, 19, 18}},
        {"open without the alias",
         [&] {
             makeEmployees(dates);
             ASSERT_TRUE(db().close(employeePath()));
             ASSERT_TRUE(db().open(employeePath()));
         },
         "2000-06-01", 0, false, {99, 99, 99}},
        {"a write failing on the second record", [&] { makeEmployees(dates); }, "2000-06-01", 2, false,
         {20, 99, 99}},
        {"no employee table", [] {}, "2000-06-01", 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tables are closed before their files are removed, and both files go, so that "no
        // employee table" really finds none and create starts anew.
        db().closeAll();
        QFile::remove(employeePath());
        QFile::remove(categoryPath());
        c.arrange();
        FailingWriteAccess failing(c.failingRecord);
        // A failing write ends the run without undoing earlier ones: with record 2 failing, record
        // 1 keeps its new 20 and record 3 still holds 99.
        EXPECT_EQ(update(at(c.now), &failing), c.result);
        if (c.result) {
            // Has to be checked before the open below, which can change the current table.
            EXPECT_EQ(db().currentAlias(), kAlias);
        }
        // Some cases may end with the table closed, so it is opened for reading. The result is
        // ignored because the last case has no file, and years() then gives the expected empty
        // list.
        db().open(employeePath());
        EXPECT_EQ(years(k年龄), c.years);
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

}  // namespace
