#include "personnel/personaltemplatewindow.h"

#include "data/conversions.h"
#include "tests/personnel/employeefixture.h"
#include "ui/templategrid.h"

#include <QFile>
#include <QPicture>
#include <QPrinter>

#include <functional>

#include <sys/stat.h>

namespace {

// The lists the personnel file's print command hands over.
const QStringList kFields = u("员工编号;像片;员工姓名;性别;年龄;婚否;籍贯;身份证号码;银行号码;学历;"
                              "银行名称;电话;电子邮件;联系地址;邮政编码;部门编码;职务;备注")
                                .split(QLatin1Char(';'));
// Element i belongs to field i: 员工编号 goes to row 8, column 2, 像片 to row 2, column 9, and 备注, the
// last of the 18, to row 22, column 1. The three lists must keep the same length and order.
const QStringList kRows = u("8;2;2;2;2;3;3;4;4;5;5;6;6;7;7;8;8;22").split(QLatin1Char(';'));
const QStringList kColumns = u("2;9;2;4;6;2;6;2;6;2;6;2;6;2;8;4;7;1").split(QLatin1Char(';'));

class PersonalTemplateTest : public EmployeeTest {
protected:
    void SetUp() override
    {
        EmployeeTest::SetUp();
        photo = pictureBytes(Qt::darkGreen);
        // The third number differs from the first just by a trailing blank, so a comparison that
        // trims would mix the two up.
        addEmployees({{.number = u("E1"), .name = u("张三"), .departmentCode = u("001"), .male = true, .age = 30},
                      {.number = u("E2"), .name = u("李四"), .departmentCode = u("001001"), .male = false,
                       .age = 41, .married = true, .photo = photo, .telephone = u("123"),
                       .remarks = u("两行\n备注"), .education = 7, .birth = 30000.5},
                      {.number = u("E1 "), .name = u("带空格的")}});
        gTemplateEmployeeTablePath = employeePath();
        gTemplateFilePath = dataFolder() + u("/表格模板.grd");
        gTemplateFields = kFields;
        gTemplateRows = kRows;
        gTemplateColumns = kColumns;
    }

    // The number is set first because the window fills its grid while loading. ASSERT cannot be
    // used in a function that returns a value, so the callers check the pointer again.
    PersonalTemplateWindow* print(const QString& id)
    {
        gTemplateEmployeeId = id;
        auto* w = ui::loadModeless<PersonalTemplateWindow>();
        EXPECT_NE(w, nullptr);
        return w;
    }

    static QString text(const PersonalTemplateWindow& w, int row, int column)
    {
        const GridCell* cell = w.表格1->shown().cellAt(row, column);
        // A missing cell reads differently from an empty one, so an expected empty text cannot
        // pass by accident.
        return cell ? cell->text : u("<no cell>");
    }

    // Puts text in place of the delivered template.
    void writeTemplate(const QString& text) const
    {
        QFile file(gTemplateFilePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text.toUtf8()), text.toUtf8().size());
    }

    QByteArray photo;
};

TEST_F(PersonalTemplateTest, FillsEachFieldByItsKindIntoItsCell)
{
    PersonalTemplateWindow* w = print(u("E2"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("个人模板"));
    // Each entry is row, column and expected text. Booleans read 真 or 假, so male = false gives 假
    // at (2, 4). Education shows the stored number 7 and no category text.
    const std::tuple<int, int, const char*> cells[] = {
        {8, 2, "E2"},    {2, 2, "李四"},   {2, 4, "假"},       {3, 2, "真"}, {2, 6, "41"},
        {5, 2, "7"},     {6, 2, "123"},    {8, 4, "001001"},   {22, 1, "两行\n备注"},
        {2, 1, "姓名"},  {8, 1, "员工编号"}, {3, 1, "婚否"},  // the labels stay
    };
    for (const auto& [row, column, expected] : cells)
        EXPECT_EQ(text(*w, row, column), u(expected)) << row << "," << column;
    const GridCell* picture = w->表格1->shown().cellAt(2, 9);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->picture);
    EXPECT_EQ(picture->pictureBytes, photo);
    // The table is open only during the fill.
    EXPECT_FALSE(db.isOpen(employeePath()));
}

// The cell for the photo must still exist, with no bytes in it.
TEST_F(PersonalTemplateTest, AnEmployeeWithoutAPhotoGivesTheCellEmptyBytes)
{
    PersonalTemplateWindow* w = print(u("E1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(*w, 2, 4), u("真"));
    EXPECT_EQ(text(*w, 3, 2), u("假"));
    const GridCell* picture = w->表格1->shown().cellAt(2, 9);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->pictureBytes.isEmpty());
}

// A number that no record carries fills nothing; one with a blank, a quote,
// "and" or an operator finds only a record that carries exactly that text.
TEST_F(PersonalTemplateTest, TheIdFindsExactlyItsOwnEmployeeOrNothing)
{
    // The second value is the name expected in the grid, empty where nothing may be found. " E1"
    // shows that leading blanks count, and the longer ones would match an employee if they were
    // read as part of a condition.
    const std::pair<const char*, const char*> cases[] = {
        {"E1 ", "带空格的"}, {"E1", "张三"}, {"", ""}, {"E9", ""}, {" E1", ""},
        {"E1' or '1'='1", ""}, {"E9 and 员工编号=E2", ""}, {"E2 or 员工编号=E1", ""}, {">E0", ""},
    };
    for (const auto& [id, name] : cases) {
        PersonalTemplateWindow* w = print(u(id));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(text(*w, 2, 2), u(name)) << id;
        // Where no name is expected, the number cell must be empty too; the number asked for is
        // not echoed.
        EXPECT_EQ(text(*w, 8, 2), *name ? u(id) : QString()) << id;
        ui::destroyWindow(w);
    }
}

TEST_F(PersonalTemplateTest, DateTimesAsTextAndFieldsTheTableLacksLeftAlone)
{
    // The unknown field is aimed at (2, 1), which holds the label 姓名. The label must survive, and
    // the field after the unknown one must still be filled.
    gTemplateFields = {u("出生日期"), u("没有的字段"), u("员工姓名")};
    gTemplateRows = {u("11"), u("2"), u("12")};
    gTemplateColumns = {u("1"), u("1"), u("1")};
    PersonalTemplateWindow* w = print(u("E2"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(*w, 11, 1), dateTimeToText(30000.5));
    EXPECT_EQ(text(*w, 2, 1), u("姓名"));
    EXPECT_EQ(text(*w, 12, 1), u("李四"));
}

TEST_F(PersonalTemplateTest, TheGridFollowsTheWindowSize)
{
    PersonalTemplateWindow* w = print(u("E2"));
    ASSERT_NE(w, nullptr);
    // What remains of the frame height without the two borders and the caption is the menu bar,
    // which takes its height from the grid.
    const int menuBar = w->frameHeight() - 2 * ui::Window::kBorder - ui::Window::kCaption;
    for (const QSize outer : {QSize(800, 600), QSize(510, 453), QSize(620, 300)}) {
        w->setOuterSize(outer.width(), outer.height());
        // For 800 by 600 the grid is 785 wide and 560 less the menu bar high.
        EXPECT_EQ(w->表格1->size(), QSize(outer.width() - 15, outer.height() - 40 - menuBar));
        // The grid stays inside the client area.
        EXPECT_LE(w->表格1->geometry().bottom(), w->clientHeight());
    }
}

// Printed to a PDF file, the filled template (with its photo) makes a real
// page: the file is a PDF and larger than the page of an empty grid.
TEST_F(PersonalTemplateTest, PrintsTheFilledTemplateToAPdfFile)
{
    // The file is read while the printer object still exists, so printTemplate must have ended its
    // painting by then for the bytes to be complete.
    auto printTo = [](const PersonalTemplateWindow& w, const QString& path) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        w.printTemplate(&printer);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    };
    PersonalTemplateWindow* filled = print(u("E2"));
    ASSERT_NE(filled, nullptr);
    const QByteArray page = printTo(*filled, runFolder.filePath(u("filled.pdf")));
    ui::destroyWindow(filled);

    // A template file that does not exist leaves a grid without rows, whose page serves as the
    // measure of an empty print.
    gTemplateFilePath = dataFolder() + u("/没有这个模板.grd");
    PersonalTemplateWindow* empty = print(u("E2"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->表格1->shown().rowCount(), 0);
    const QByteArray blank = printTo(*empty, runFolder.filePath(u("blank.pdf")));

    EXPECT_TRUE(page.startsWith("%PDF"));
    // The margin of 1000 bytes keeps small differences between two PDF files from passing as
    // content.
    EXPECT_GT(page.size(), blank.size() + 1000);
}

// Whatever stands under the template's name, 打印 opens the window at once:
// anything but a regular file of at most 16 MB shows an empty grid, as a
// missing template does, and is never waited on.
TEST_F(PersonalTemplateTest, ATemplateThatIsNoRegularFileOfAtMost16MBShowsAnEmptyGrid)
{
    const std::pair<const char*, std::function<bool(const QString&)>> cases[] = {
        {"fifo", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"folder", [](const QString& path) { return QDir().mkdir(path); }},
        {"too large",
         [](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.write(deliveredGridTemplateText().toUtf8()) > 0
                 && file.resize(GridTemplate::kMaxFileBytes + 1);
         }},
    };
    for (const auto& [name, make] : cases) {
        ASSERT_TRUE(QFile::remove(gTemplateFilePath) || QDir().rmdir(gTemplateFilePath)) << name;
        ASSERT_TRUE(make(gTemplateFilePath)) << name;
        PersonalTemplateWindow* w = print(u("E2"));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->表格1->shown().rowCount(), 0) << name;
        ui::destroyWindow(w);
    }
}

// A cell declared again at a span's own place is left out, so a field put
// anywhere in the span shows in the span's cell.
TEST_F(PersonalTemplateTest, AFieldInsideASpanDeclaredTwiceShowsInTheSpan)
{
    writeTemplate(u("VELMORA-GRID 1\nsize 3 3\ncell 1 1 span=2x2 : 早\ncell 1 1 : 晚\n"));
    gTemplateFields = {u("员工姓名")};
    gTemplateRows = {u("2")};
    gTemplateColumns = {u("2")};
    PersonalTemplateWindow* w = print(u("E2"));
    ASSERT_NE(w, nullptr);
    const GridTemplate& shown = w->表格1->shown();
    const GridCell* cell = shown.cellAt(2, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text, u("李四"));
    EXPECT_EQ(cell, shown.cellAt(1, 1));
    EXPECT_EQ(std::pair(cell->rowSpan, cell->columnSpan), std::pair(2, 2));
}

// Painted piece by piece, as scrolling and partly covered windows ask for
// it, the filled template looks as painted whole: spans that reach into a
// piece from above or from the left are there, and so are frames on a
// piece's edge. The pieces are cut at odd places and at every cell edge.
TEST_F(PersonalTemplateTest, ThePaintedPiecesOfTheGridMakeTheWholeGrid)
{
    PersonalTemplateWindow* w = print(u("E2"));
    ASSERT_NE(w, nullptr);
    QWidget* canvas = w->表格1->widget();
    const GridTemplate& grid = w->表格1->shown();
    ASSERT_GT(grid.columnCount(), 1);
    QImage whole(canvas->size(), QImage::Format_ARGB32);
    whole.fill(Qt::transparent);
    canvas->render(&whole);

    auto steps = [](int size, int step) {
        QList<int> cuts;
        for (int at = 0; at < size; at += step)
            cuts << at;
        return cuts;
    };
    // The grid's frames lie on its cell edges, the sheet 8 pixels in.
    QList<int> columnEdges{0};
    for (int c = 1, x = 8; c <= grid.columnCount() + 1; x += grid.columnWidth(c++))
        columnEdges << x;
    QList<int> rowEdges{0};
    for (int r = 1, y = 8; r <= grid.rowCount() + 1; y += grid.rowHeight(r++))
        rowEdges << y;
    const std::pair<QList<int>, QList<int>> cuts[] = {
        {steps(canvas->width(), 53), steps(canvas->height(), 37)},
        {columnEdges, rowEdges},
    };
    for (const auto& [xs, ys] : cuts) {
        QImage pieces(canvas->size(), QImage::Format_ARGB32);
        pieces.fill(Qt::transparent);
        for (qsizetype i = 0; i < ys.size(); ++i) {
            const int bottom = i + 1 < ys.size() ? ys.at(i + 1) : canvas->height();
            for (qsizetype j = 0; j < xs.size(); ++j) {
                const int right = j + 1 < xs.size() ? xs.at(j + 1) : canvas->width();
                const QRect piece(QPoint(xs.at(j), ys.at(i)), QPoint(right - 1, bottom - 1));
                canvas->render(&pieces, piece.topLeft(), QRegion(piece));
            }
        }
        EXPECT_TRUE(pieces == whole) << xs.size() << " x " << ys.size() << " pieces";
    }
}

// A repaint paints the cells it shows, not the whole sheet: the painting of
// the shown part of a large template is a small part of the whole one's.
TEST_F(PersonalTemplateTest, ARepaintPaintsOnlyTheCellsItShows)
{
    QString text = u("VELMORA-GRID 1\nsize 150 80\n");
    for (int r = 1; r <= 150; ++r) {
        for (int c = 1; c <= 80; ++c)
            text += QStringLiteral("cell %1 %2 : %1-%2\n").arg(r).arg(c);
    }
    writeTemplate(text);
    PersonalTemplateWindow* w = print(u("E2"));
    ASSERT_NE(w, nullptr);
    QWidget* canvas = w->表格1->widget();
    const QRect shown = w->表格1->viewport()->rect();
    ASSERT_FALSE(shown.isEmpty());
    QPicture part;
    canvas->render(&part, QPoint(), QRegion(shown));
    QPicture all;
    canvas->render(&all);
    EXPECT_LT(part.size() * 50, all.size());
}

}  // namespace
