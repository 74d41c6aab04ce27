/*
 * Checks how a template text becomes a grid of cells, and how the grid is written out and loaded
 * from a file. Places are addressed by row and column from 1, and a place under a span answers
 * with the cell that covers it. Most tests parse a small sheet, compare the covering cell of each
 * place, and read the written text back to see that nothing changed. The last two tests work with
 * files: which ones are accepted, and whether the delivered template offers the cells the print
 * command fills.
 */
#include "data/gridtemplate.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// The test texts are UTF-8 literals, and this turns them into the QString that the parser takes.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Which place covers each place of the sheet, as "r,c" of its cell.
QStringList anchors(const GridTemplate& grid)
{
    // Row by row, so a 3 x 3 sheet gives nine entries, the fourth being place 2,1.
    QStringList out;
    for (int r = 1; r <= grid.rowCount(); ++r) {
        for (int c = 1; c <= grid.columnCount(); ++c) {
            int ar = 0;
            int ac = 0;
            grid.anchorOf(r, c, &ar, &ac);
            out << QStringLiteral("%1,%2").arg(ar).arg(ac);
        }
    }
    return out;
}

TEST(GridTemplate, ReadsCellsSpansAndAttributes)
{
    GridTemplate grid;
    // One text holds the tolerated oddities: a comment before the first line, a CRLF ending, a
    // blank line, an unknown line, a cell outside the sheet and a cell under a span. The last
    // three must leave no trace in the grid.
    ASSERT_TRUE(grid.parse(u("# a comment before the first line\n"
                             "VELMORA-GRID 1\r\n"
                             "size 3 3\n"
                             "column 2 120\n"
                             "row 3 40\n"
                             "\n"
                             "cell 1 1 span=1x3 align=center bold points=18 noborder : 标题 : 带冒号\n"
                             "cell 2 1 : 两行\\n文字 \\\\ 反斜杠\n"
                             "cell 2 3 span=2x1 picture : 照片\n"
                             "cell 3 2 align=right :  前后有空格 \n"
                             "something unknown\n"
                             "cell 9 9 : outside\n"
                             "cell 1 2 : covered\n")));
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.columnWidth(2), 120);
    EXPECT_EQ(grid.columnWidth(1), GridTemplate::kDefaultColumnWidth);
    EXPECT_EQ(grid.rowHeight(3), 40);
    // Columns 1 and 3 have no line of their own and keep the default width.
    EXPECT_EQ(grid.totalWidth(), 2 * GridTemplate::kDefaultColumnWidth + 120);

    // Place 1,3 is covered by the 1x3 span at 1,1, so the title is reached through its last column
    // too.
    const GridCell* title = grid.cellAt(1, 3);
    ASSERT_NE(title, nullptr);
    // Just the first " : " separates attributes from text; the second one belongs to the title.
    EXPECT_EQ(title->text, u("标题 : 带冒号"));
    EXPECT_EQ(title->columnSpan, 3);
    EXPECT_EQ(title->align, GridAlign::Center);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->points, 18);
    EXPECT_FALSE(title->border);
    // In the template itself the escapes are a backslash with n for a line break and a double
    // backslash for one.
    EXPECT_EQ(grid.cellAt(2, 1)->text, u("两行\n文字 \\ 反斜杠"));
    EXPECT_TRUE(grid.cellAt(3, 3)->picture);
    // One space after the colon belongs to the separator. The second one, and the space at the
    // end, are kept as text.
    EXPECT_EQ(grid.cellAt(3, 2)->text, u(" 前后有空格 "));
    EXPECT_EQ(grid.cellAt(3, 2)->align, GridAlign::Right);
    // Coordinates start at 1, so row 0 has no cell and gives null.
    EXPECT_EQ(grid.cellAt(0, 1), nullptr);
    EXPECT_EQ(anchors(grid), QStringList({u("1,1"), u("1,1"), u("1,1"), u("2,1"), u("2,2"), u("2,3"), u("3,1"),
                                          u("3,2"), u("2,3")}));

    // Written out and read back, the template is the same.
    GridTemplate again;
    ASSERT_TRUE(again.parse(grid.toText()));
    EXPECT_EQ(again.toText(), grid.toText());
    EXPECT_EQ(anchors(again), anchors(grid));
    EXPECT_EQ(again.cellAt(2, 1)->text, grid.cellAt(2, 1)->text);
}

TEST(GridTemplate, SpansStopAtTheEdgeAndAtEarlierSpans)
{
    GridTemplate grid;
    ASSERT_TRUE(grid.parse(u("VELMORA-GRID 1\nsize 3 3\n"
                             "cell 2 2 span=5x5 : 出边\n"
                             "cell 1 1 span=3x3 : 压住\n")));
    // The 5x5 span starting at 2,2 is cut to 2x2 by the edge of the sheet and so still reaches
    // 3,3.
    EXPECT_EQ(grid.cellAt(3, 3)->text, u("出边"));
    EXPECT_EQ(grid.cellAt(2, 2)->rowSpan, 2);
    // The later span stops short of the earlier one: down to the row above it.
    EXPECT_EQ(anchors(grid), QStringList({u("1,1"), u("1,1"), u("1,1"), u("2,1"), u("2,2"), u("2,2"), u("3,1"),
                                          u("2,2"), u("2,2")}));
    // Asked for 3x3 from 1,1, the later cell keeps the free first row at full width. Row 2 is
    // blocked at 2,2, so its height ends at 1.
    EXPECT_EQ(grid.cellAt(1, 1)->rowSpan, 1);

    // A span never swallows the start of an earlier one.
    ASSERT_TRUE(grid.parse(u("VELMORA-GRID 1\nsize 3 3\n"
                             "cell 2 2 span=2x2 : 早\n"
                             "cell 2 1 span=1x3 : 晚\n")));
    // The 1x3 span would run into 2,2 at its second column, so one column is left of it.
    EXPECT_EQ(grid.cellAt(2, 1)->columnSpan, 1);
    EXPECT_EQ(grid.cellAt(3, 3)->text, u("早"));
    EXPECT_TRUE(grid.isAnchor(2, 2));
}

// Every place belongs to exactly one cell, whose span reaches it.
void expectEachPlaceInItsCellsSpan(const GridTemplate& grid, const char* label)
{
    for (int r = 1; r <= grid.rowCount(); ++r) {
        for (int c = 1; c <= grid.columnCount(); ++c) {
            int ar = 0;
            int ac = 0;
            ASSERT_TRUE(grid.anchorOf(r, c, &ar, &ac));
            ASSERT_TRUE(grid.isAnchor(ar, ac)) << label << " " << r << "," << c;
            const GridCell* cell = grid.cellAt(ar, ac);
            // For a 2x2 cell at 1,1 the limit is 3 in both directions, so place 2,2 passes and 3,1
            // would not.
            EXPECT_TRUE(r < ar + cell->rowSpan && c < ac + cell->columnSpan) << label << " " << r << "," << c;
        }
    }
}

// The cells with a text or a span, as "r,c RxC text".
QStringList cellsOf(const GridTemplate& grid)
{
    QStringList out;
    for (int r = 1; r <= grid.rowCount(); ++r) {
        for (int c = 1; c <= grid.columnCount(); ++c) {
            const GridCell* cell = grid.cellAt(r, c);
            // cellAt answers for covered places too, so without the isAnchor test a 2x2 cell would
            // be listed four times. Empty cells of one place are left out to keep the expected
            // lists short.
            if (grid.isAnchor(r, c) && (!cell->text.isEmpty() || cell->rowSpan > 1 || cell->columnSpan > 1))
                out << QStringLiteral("%1,%2 %3x%4 %5").arg(r).arg(c).arg(cell->rowSpan).arg(cell->columnSpan).arg(cell->text);
        }
    }
    return out;
}

// Where declarations meet on a 3 x 3 sheet, the earlier span wins.
TEST(GridTemplate, TheEarlierSpanWinsWhereDeclarationsMeet)
{
    // The results fit one rule: width is settled along the starting row, then height goes down
    // while the rows are free. A 2x3 span at 1,1 beside an earlier span at 1,2 becomes 2x1. A cell
    // of one place gives no such protection: a later declaration replaces or covers it.
    const struct {
        const char* label;
        const char* cells;
        QStringList expected;
    } cases[] = {
        {"a cell inside a span", "cell 1 1 span=2x2 : 早\ncell 2 2 : 晚\n", {u("1,1 2x2 早")}},
        {"the span's own place again", "cell 1 1 span=2x2 : 早\ncell 1 1 : 晚\n", {u("1,1 2x2 早")}},
        {"the span's own place, wider", "cell 1 1 span=2x2 : 早\ncell 1 1 span=3x3 : 晚\n", {u("1,1 2x2 早")}},
        {"a span over a span, from above", "cell 2 2 span=2x2 : 早\ncell 1 1 span=3x3 : 晚\n",
         {u("1,1 1x3 晚"), u("2,2 2x2 早")}},
        {"a span over a span, from the left", "cell 1 2 span=3x2 : 早\ncell 1 1 span=2x3 : 晚\n",
         {u("1,1 2x1 晚"), u("1,2 3x2 早")}},
        {"a span over a cell's start", "cell 2 2 span=1x2 : 早\ncell 2 1 span=1x3 : 晚\n",
         {u("2,1 1x1 晚"), u("2,2 1x2 早")}},
        {"a cell of one place again", "cell 2 2 : 早\ncell 2 2 bold : 晚\n", {u("2,2 1x1 晚")}},
        {"a cell of one place, then a span there", "cell 1 1 : 早\ncell 1 1 span=2x2 : 晚\n", {u("1,1 2x2 晚")}},
        {"a cell of one place under a later span", "cell 2 2 : 早\ncell 1 1 span=3x3 : 晚\n", {u("1,1 3x3 晚")}},
    };
    for (const auto& [label, cells, expected] : cases) {
        GridTemplate grid;
        ASSERT_TRUE(grid.parse(u("VELMORA-GRID 1\nsize 3 3\n") + u(cells))) << label;
        EXPECT_EQ(cellsOf(grid), expected) << label;
        expectEachPlaceInItsCellsSpan(grid, label);
        // No covered place keeps a cell of its own that would come back.
        GridTemplate again;
        ASSERT_TRUE(again.parse(grid.toText())) << label;
        EXPECT_EQ(cellsOf(again), expected) << label;
    }
}

TEST(GridTemplate, TextsThatAreNoTemplateLeaveItEmpty)
{
    // In turn: nothing, no signature line, another version, no size, zero rows, one number for the
    // size, a huge sheet, and a cell without a size.
    const char* texts[] = {
        "", "size 2 2\n", "VELMORA-GRID 2\nsize 2 2\n", "VELMORA-GRID 1\n", "VELMORA-GRID 1\nsize 0 3\n",
        "VELMORA-GRID 1\nsize 2\n", "VELMORA-GRID 1\nsize 100000 100000\n", "VELMORA-GRID 1\ncell 1 1 : x\n",
    };
    for (const char* text : texts) {
        GridTemplate grid;
        // Starting from a valid 1 x 1 grid shows that a failed parse empties the object instead of
        // keeping the old sheet.
        ASSERT_TRUE(grid.parse(u("VELMORA-GRID 1\nsize 1 1\n")));
        QString error;
        EXPECT_FALSE(grid.parse(u(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
        EXPECT_EQ(grid.rowCount(), 0) << text;
        EXPECT_EQ(grid.cellAt(1, 1), nullptr) << text;
    }
    GridTemplate missing;
    EXPECT_FALSE(missing.load(u("/no/such/folder/表格模板.grd")));
}

// Only a regular file of at most 16 MB is read; anything else under the
// template's name is no template, as a missing file is, and never stalls.
TEST(GridTemplate, LoadsOnlyARegularFileOfAtMostTheLimit)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The size differs from the 1 x 1 grid parsed before each load, so the row count tells whether
    // the file was read (2), refused (0) or the old grid kept (1).
    const QByteArray head = "VELMORA-GRID 1\nsize 2 2\ncell 1 1 : 读到\n";
    // The template's text, padded with zeros up to size (a sparse file).
    auto padded = [&](const QString& path, qint64 size) {
        // The zeros follow the last line break, so they cannot become part of the cell's text.
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(head) == head.size() && file.resize(size);
    };
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        bool read;
    } cases[] = {
        {"missing", [](const QString&) { return true; }, false},
        {"folder", [](const QString& path) { return QDir().mkdir(path); }, false},
        {"fifo", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, false},
        {"over", [&](const QString& path) { return padded(path, GridTemplate::kMaxFileBytes + 1); }, false},
        {"limit", [&](const QString& path) { return padded(path, GridTemplate::kMaxFileBytes); }, true},
    };
    for (const auto& [name, make, read] : cases) {
        const QString path = folder.filePath(u(name) + u("-表格模板.grd"));
        ASSERT_TRUE(make(path)) << name;
        GridTemplate grid;
        ASSERT_TRUE(grid.parse(u("VELMORA-GRID 1\nsize 1 1\n")));
        QString error;
        EXPECT_EQ(grid.load(path, &error), read) << name;
        EXPECT_EQ(error.isEmpty(), read) << name;
        EXPECT_EQ(grid.rowCount(), read ? 2 : 0) << name;
        if (read) {
            EXPECT_EQ(grid.cellAt(1, 1)->text, u("读到"));
        }
    }
}

// The print command of the personnel file puts its 18 fields at these
// places: each must be a value cell of its own, empty, with its label in
// the cell to its left (the photo's place is the picture cell).
TEST(GridTemplate, TheDeliveredTemplateHasAValueCellAtEveryPrintedPlace)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList created;
    ASSERT_TRUE(createDeliveredGridTemplate(folder.path(), &created));
    EXPECT_EQ(created, QStringList{gridTemplateFileName()});
    GridTemplate grid;
    ASSERT_TRUE(grid.load(folder.filePath(gridTemplateFileName())));

    // The two lists are read in pairs: the first place is row 8, column 2, the second row 2,
    // column 9, the last row 22, column 1.
    const QStringList rows = u("8;2;2;2;2;3;3;4;4;5;5;6;6;7;7;8;8;22").split(QLatin1Char(';'));
    const QStringList columns = u("2;9;2;4;6;2;6;2;6;2;6;2;6;2;8;4;7;1").split(QLatin1Char(';'));
    // Holds the addresses of the cells. If two printed places shared one cell, the set would end
    // up smaller than the list of places.
    QSet<const GridCell*> cells;
    for (int i = 0; i < rows.size(); ++i) {
        const int r = rows.at(i).toInt();
        const int c = columns.at(i).toInt();
        ASSERT_TRUE(grid.isAnchor(r, c)) << r << "," << c;
        const GridCell* cell = grid.cellAt(r, c);
        cells.insert(cell);
        if (cell->picture)
            continue;
        EXPECT_TRUE(cell->text.isEmpty()) << r << "," << c;
        // The place at row 22 stands in column 1 and has nothing to its left.
        if (c > 1) {
            // A label that spans several columns is found as well, because cellAt gives the
            // covering cell.
            const GridCell* label = grid.cellAt(r, c - 1);
            EXPECT_TRUE(label->bold && !label->text.isEmpty()) << r << "," << c;
        }
    }
    EXPECT_EQ(cells.size(), rows.size());
    EXPECT_TRUE(grid.cellAt(2, 9)->picture);

    // An existing file is never replaced.
    created.clear();
    // With the file already there the call still succeeds, but it reports no created name.
    ASSERT_TRUE(createDeliveredGridTemplate(folder.path(), &created));
    EXPECT_TRUE(created.isEmpty());
}

}  // namespace
