/*
 * Parses small template texts and checks the grid that results: which cell covers each place, how
 * spans are cut, what attributes and texts come out, and that a rejected text leaves no rows
 * behind. The shared helper anchors() flattens the grid's coverage into one list, so a whole
 * layout is compared at once. The last test writes the delivered template into a temporary folder,
 * loads it from there and probes it at the places where values are printed.
 */
#include "data/gridtemplate.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Which place covers each place of the sheet, as "r,c" of its cell.
QStringList anchors(const GridTemplate& grid)
{
    QStringList out;
    for (int r = 1; r <= grid.rowCount(); ++r) {
        for (int c = 1; c <= grid.columnCount(); ++c) {
            int ar = 0;
            int ac = 0;
            // The list runs row by row, so place (r, c) of a 3 by 3 sheet sits at index (r - 1) *
            // 3 + c - 1. No cell starts at 0, so an output that anchorOf left alone would show as
            // 0,0.
            grid.anchorOf(r, c, &ar, &ac);
            out << QStringLiteral("%1,%2").arg(ar).arg(ac);
        }
    }
    return out;
}

TEST(GridTemplate, ReadsCellsSpansAndAttributes)
{
    GridTemplate grid;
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
    EXPECT_EQ(grid.totalWidth(), 2 * GridTemplate::kDefaultColumnWidth + 120);

    // Place (1, 3) lies under the 1x3 span that starts at (1, 1), and cellAt answers with the
    // covering cell. The later line for cell 1 2 falls under the same span and is dropped.
    const GridCell* title = grid.cellAt(1, 3);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, u("标题 : 带冒号"));
    EXPECT_EQ(title->columnSpan, 3);
    EXPECT_EQ(title->align, GridAlign::Center);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->points, 18);
    EXPECT_FALSE(title->border);
    EXPECT_EQ(grid.cellAt(2, 1)->text, u("两行\n文字 \\ 反斜杠"));
    EXPECT_TRUE(grid.cellAt(3, 3)->picture);
    // The source has two spaces after the colon: the first belongs to the separator, the second
    // and the trailing one are text.
    EXPECT_EQ(grid.cellAt(3, 2)->text, u(" 前后有空格 "));
    EXPECT_EQ(grid.cellAt(3, 2)->align, GridAlign::Right);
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
    // From (2, 2) only two rows and two columns are left in a 3 by 3 sheet, so 5x5 is cut to 2x2
    // and ends at (3, 3).
    EXPECT_EQ(grid.cellAt(3, 3)->text, u("出边"));
    EXPECT_EQ(grid.cellAt(2, 2)->rowSpan, 2);
    // The later span stops short of the earlier one: down to the row above it.
    EXPECT_EQ(anchors(grid), QStringList({u("1,1"), u("1,1"), u("1,1"), u("2,1"), u("2,2"), u("2,2"), u("3,1"),
                                          u("2,2"), u("2,2")}));
    EXPECT_EQ(grid.cellAt(1, 1)->rowSpan, 1);

    // A span never swallows the start of an earlier one.
    ASSERT_TRUE(grid.parse(u("VELMORA-GRID 1\nsize 3 3\n"
                             "cell 2 2 span=2x2 : 早\n"
                             "cell 2 1 span=1x3 : 晚\n")));
    // Column 2 of this row already starts the earlier cell, so 1x3 shrinks to a single place.
    EXPECT_EQ(grid.cellAt(2, 1)->columnSpan, 1);
    EXPECT_EQ(grid.cellAt(3, 3)->text, u("早"));
    EXPECT_TRUE(grid.isAnchor(2, 2));
}

TEST(GridTemplate, TextsThatAreNoTemplateLeaveItEmpty)
{
    const char* texts[] = {
        "", "size 2 2\n", "VELMORA-GRID 2\nsize 2 2\n", "VELMORA-GRID 1\n", "VELMORA-GRID 1\nsize 0 3\n",
        "VELMORA-GRID 1\nsize 2\n", "VELMORA-GRID 1\nsize 100000 100000\n", "VELMORA-GRID 1\ncell 1 1 : x\n",
    };
    for (const char* text : texts) {
        GridTemplate grid;
        // A good parse comes first: the zero rows expected below then show that the failed parse
        // cleared the old grid, not that it was empty all along.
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

    // The two lists pair up by index: entry 0 is the place (8, 2), entry 1 the photo at (2, 9),
    // the last one (22, 1), which has no cell to its left and so gets no label check.
    const QStringList rows = u("8;2;2;2;2;3;3;4;4;5;5;6;6;7;7;8;8;22").split(QLatin1Char(';'));
    const QStringList columns = u("2;9;2;4;6;2;6;2;6;2;6;2;6;2;8;4;7;1").split(QLatin1Char(';'));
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
        if (c > 1) {
            const GridCell* label = grid.cellAt(r, c - 1);
            EXPECT_TRUE(label->bold && !label->text.isEmpty()) << r << "," << c;
        }
    }
    // Cells are collected by address, so two places under one merged cell would make the set
    // smaller than the list.
    EXPECT_EQ(cells.size(), rows.size());
    EXPECT_TRUE(grid.cellAt(2, 9)->picture);

    // An existing file is never replaced.
    created.clear();
    ASSERT_TRUE(createDeliveredGridTemplate(folder.path(), &created));
    EXPECT_TRUE(created.isEmpty());
}

}  // namespace
