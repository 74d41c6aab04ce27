/*
 * Turns a line-based text into a sheet of bordered, possibly merged cells and back again, and
 * supplies the built-in sheet for a staff record. A bounded file read feeds the text to the
 * parser, which checks the heading and size, lays out a plain grid and then applies the column,
 * row and cell lines one by one. Two parallel lists carry the grid: the cells, and for each place
 * the index of the cell that holds it, so lookups and later edits of text or picture reach a
 * merged cell from any place it covers. Reading starts by emptying the object, and a failed read
 * leaves it empty.
 */
#include "data/gridtemplate.h"

#include "data/regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// parse wants this as the first statement and toText writes it, so the heading spelled out in
// deliveredGridTemplateText must stay identical to it.
const QString kMagic = QStringLiteral("VELMORA-GRID 1");
// Far beyond any sheet a template needs; keeps a damaged size from eating memory.
constexpr int kMaxRows = 1000;
// Together with kMaxRows this limits a grid to 200,000 places, so rows * columns cannot overflow
// an int. The two limits also bound the numbers accepted in "span=".
constexpr int kMaxColumns = 200;
// Largest width or height a line may set. 1000 rows of 10000 add up to 10,000,000, so the totals
// fit an int.
constexpr int kMaxExtent = 10000;

// Reads left to right and consumes both characters of a known pair, so two backslashes followed by
// n give one backslash and an n, not a line break. A backslash before some other character, or at
// the very end, stays as it is.
QString unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(i + 1);
            if (next == QLatin1Char('n')) {
                out.append(QLatin1Char('\n'));
                ++i;
                continue;
            }
            if (next == QLatin1Char('\\')) {
                out.append(QLatin1Char('\\'));
                ++i;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// Keeps a cell's text on one line of the file. Backslashes must be doubled first: done after the
// line breaks, that step would also double the backslash of each new \n. Carriage returns are
// dropped and do not come back on reading.
QString escape(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    out.remove(QLatin1Char('\r'));
    return out;
}

// Both limits are inclusive. On failure *value is left alone, which lets a caller put the default
// there first and ignore the result.
bool toInt(const QString& text, int low, int high, int* value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// Meaningful for a span's first place only. The other places hold a fresh GridCell, so a test for
// occupied places needs isAnchor as well.
bool isSpan(const GridCell& cell)
{
    return cell.rowSpan > 1 || cell.columnSpan > 1;
}

}  // namespace

void GridTemplate::clear()
{
    m_rows = 0;
    m_columns = 0;
    m_widths.clear();
    m_heights.clear();
    m_cells.clear();
    m_anchor.clear();
}

// Only a wrong heading or size makes the whole text fail. A later line that is unknown, malformed
// or out of range is skipped, and the rest still applies.
bool GridTemplate::parse(const QString& text, QString* error)
{
    clear();
    // Clears again because the caller must not be left with a half-built grid; error may be null.
    auto fail = [&](const QString& why) {
        clear();
        if (error)
            *error = why;
        return false;
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    int at = 0;
    // Gives the next line that is neither blank nor a # comment, without its trailing carriage
    // return but otherwise untrimmed, since blanks at the end may belong to a cell's text. A null
    // string means the end; a returned line has visible characters, so it is never null.
    auto nextStatement = [&]() -> QString {
        while (at < lines.size()) {
            QString line = lines.at(at++);
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
                continue;
            return line;
        }
        return QString();
    };
    if (nextStatement().trimmed() != kMagic)
        return fail(QStringLiteral("不是表格模板文件"));
    // simplified() turns runs of blanks and tabs into one space, so the split gives exactly three
    // words however the line is spaced.
    const QStringList size = nextStatement().simplified().split(QLatin1Char(' '));
    int rows = 0;
    int columns = 0;
    if (size.size() != 3 || size.at(0) != QStringLiteral("size") || !toInt(size.at(1), 1, kMaxRows, &rows)
        || !toInt(size.at(2), 1, kMaxColumns, &columns))
        return fail(QStringLiteral("表格模板没有有效的大小"));

    // The dimensions are stored before any cell line is read, because the anchor tests and index
    // calculations below depend on them.
    m_rows = rows;
    m_columns = columns;
    m_widths = QList<int>(columns, kDefaultColumnWidth);
    m_heights = QList<int>(rows, kDefaultRowHeight);
    m_cells = QList<GridCell>(rows * columns);
    // Each place starts as its own anchor, the state of a sheet without spans.
    m_anchor.resize(rows * columns);
    for (int i = 0; i < m_anchor.size(); ++i)
        m_anchor[i] = i;

    // Lines take effect in file order. A second line for an unspanned cell replaces the first,
    // while a place that already belongs to a span keeps it.
    for (QString line = nextStatement(); !line.isNull(); line = nextStatement()) {
        // The text after " : " is taken as it stands; only the head is split.
        const int colon = line.indexOf(QStringLiteral(" : "));
        const QString head = (colon < 0 ? line : line.left(colon)).simplified();
        // A line that begins with " : " has an empty head, which still splits into one empty word,
        // so words.at(0) exists and matches no keyword.
        const QStringList words = head.split(QLatin1Char(' '));
        const QString& keyword = words.at(0);
        int a = 0;
        int b = 0;
        // Positions count from 1 in the text and from 0 in the lists. A size of 0 is accepted.
        if (keyword == QStringLiteral("column") && words.size() == 3 && toInt(words.at(1), 1, columns, &a)
            && toInt(words.at(2), 0, kMaxExtent, &b)) {
            m_widths[a - 1] = b;
        } else if (keyword == QStringLiteral("row") && words.size() == 3 && toInt(words.at(1), 1, rows, &a)
                   && toInt(words.at(2), 0, kMaxExtent, &b)) {
            m_heights[a - 1] = b;
        } else if (keyword == QStringLiteral("cell") && words.size() >= 3 && toInt(words.at(1), 1, rows, &a)
                   && toInt(words.at(2), 1, columns, &b) && isAnchor(a, b)
                   && !isSpan(m_cells.at(index(a, b)))) {
            // (A place an earlier span holds, its first place too, takes no
            // cell: a smaller one there would leave the span's other places
            // pointing at a cell that no longer reaches them.)
            GridCell cell;
            // The 3 is the length of " : ". The first one ends the head, so the text may contain
            // further ones. A line ending in " :" without the last blank has no separator: the
            // colon becomes an unknown word and the text stays empty.
            if (colon >= 0)
                cell.text = unescape(line.mid(colon + 3));
            // Words 0 to 2 are the keyword and the position. The options may come in any order and
            // unknown ones are ignored, as are unknown align values.
            for (int w = 3; w < words.size(); ++w) {
                const QString& word = words.at(w);
                if (word == QStringLiteral("bold")) {
                    cell.bold = true;
                } else if (word == QStringLiteral("noborder")) {
                    cell.border = false;
                } else if (word == QStringLiteral("picture")) {
                    cell.picture = true;
                } else if (word.startsWith(QStringLiteral("align="))) {
                    const QString value = word.mid(6);
                    if (value == QStringLiteral("center"))
                        cell.align = GridAlign::Center;
                    else if (value == QStringLiteral("right"))
                        cell.align = GridAlign::Right;
                } else if (word.startsWith(QStringLiteral("points="))) {
                    // The result is ignored on purpose: "points=300" is out of range and leaves
                    // the cell's points unchanged.
                    toInt(word.mid(7), 0, 200, &cell.points);
                } else if (word.startsWith(QStringLiteral("span="))) {
                    // Rows come before columns, as in "6x1" for six rows and one column. Both
                    // numbers go through locals so that a bad second one does not leave the cell
                    // half changed.
                    const QStringList parts = word.mid(5).split(QLatin1Char('x'));
                    int spanRows = 1;
                    int spanColumns = 1;
                    if (parts.size() == 2 && toInt(parts.at(0), 1, kMaxRows, &spanRows)
                        && toInt(parts.at(1), 1, kMaxColumns, &spanColumns)) {
                        cell.rowSpan = spanRows;
                        cell.columnSpan = spanColumns;
                    }
                }
            }
            // Cuts the span at the sheet's edge: in 22 rows, a cell in row 20 with span=30x1 keeps
            // 22 - 20 + 1 = 3 rows.
            cell.rowSpan = std::min(cell.rowSpan, rows - a + 1);
            cell.columnSpan = std::min(cell.columnSpan, columns - b + 1);
            // A span stops short of any cell that an earlier span already covers.
            for (int r = a; r < a + cell.rowSpan; ++r) {
                // An obstacle in the first row narrows the span, one in a lower row shortens it.
                // With a 6x1 span at row 2, column 9, "cell 3 5 span=1x5" is cut to 9 - 5 = 4
                // columns, and "cell 1 8 span=3x2" to 2 - 1 = 1 row. The changed limits end the
                // loops, so the rectangle that remains is free.
                for (int c = b; c < b + cell.columnSpan; ++c) {
                    // Covered by another span, or the start of one: taking it would
                    // leave the rest of that span without its cell.
                    const bool taken = !isAnchor(r, c) || isSpan(m_cells.at(index(r, c)));
                    if ((r != a || c != b) && taken) {
                        if (r == a)
                            cell.columnSpan = c - b;
                        else
                            cell.rowSpan = r - a;
                    }
                }
            }
            // Places the new span covers give up cells of their own.
            for (int r = a; r < a + cell.rowSpan; ++r) {
                // Text that an earlier line gave to a covered place is lost here.
                for (int c = b; c < b + cell.columnSpan; ++c) {
                    m_cells[index(r, c)] = GridCell();
                    m_anchor[index(r, c)] = index(a, b);
                }
            }
            // Has to follow the loop, which blanks the span's first place along with the others.
            m_cells[index(a, b)] = cell;
        }
    }
    return true;
}

// An unreadable file also leaves the template empty, because the old content goes before the file
// is opened. The reason lands in error unless that is null.
bool GridTemplate::load(const QString& path, QString* error)
{
    clear();
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QByteArray bytes;
    QString why;
    switch (readRegularFile(path, kMaxFileBytes, bytes, why)) {
    case RegularFileRead::Read: break;
    case RegularFileRead::NotRegular: return fail(QStringLiteral("表格模板不是普通文件"));
    case RegularFileRead::TooLarge: return fail(QStringLiteral("表格模板文件超过 16 MB"));
    case RegularFileRead::Failed: return fail(why);
    }
    return parse(QString::fromUtf8(bytes), error);
}

// Writes the form parse reads, leaving out what equals the defaults. Picture bytes are not
// written, only the mark that a cell takes a picture.
QString GridTemplate::toText() const
{
    QString out = kMagic + QLatin1Char('\n');
    out += QStringLiteral("size %1 %2\n").arg(m_rows).arg(m_columns);
    for (int c = 1; c <= m_columns; ++c) {
        if (columnWidth(c) != kDefaultColumnWidth)
            out += QStringLiteral("column %1 %2\n").arg(c).arg(columnWidth(c));
    }
    for (int r = 1; r <= m_rows; ++r) {
        if (rowHeight(r) != kDefaultRowHeight)
            out += QStringLiteral("row %1 %2\n").arg(r).arg(rowHeight(r));
    }
    for (int r = 1; r <= m_rows; ++r) {
        // Covered places are skipped and a span is written at its first place, with the extent it
        // has after cutting. Reading the text again therefore meets no overlaps.
        for (int c = 1; c <= m_columns; ++c) {
            if (!isAnchor(r, c))
                continue;
            const GridCell& cell = m_cells.at(index(r, c));
            QString line = QStringLiteral("cell %1 %2").arg(r).arg(c);
            if (cell.rowSpan != 1 || cell.columnSpan != 1)
                line += QStringLiteral(" span=%1x%2").arg(cell.rowSpan).arg(cell.columnSpan);
            if (cell.align == GridAlign::Center)
                line += QStringLiteral(" align=center");
            else if (cell.align == GridAlign::Right)
                line += QStringLiteral(" align=right");
            if (cell.bold)
                line += QStringLiteral(" bold");
            if (cell.points > 0)
                line += QStringLiteral(" points=%1").arg(cell.points);
            if (!cell.border)
                line += QStringLiteral(" noborder");
            if (cell.picture)
                line += QStringLiteral(" picture");
            // Such a cell needs no line, since parse begins with a grid of plain cells. "cell 2 2
            // : " in the delivered text, for example, would not be written back.
            const bool plain = cell.text.isEmpty() && cell.rowSpan == 1 && cell.columnSpan == 1 && cell.border
                && !cell.picture && !cell.bold && cell.points == 0 && cell.align == GridAlign::Left;
            if (plain)
                continue;
            out += line + QStringLiteral(" : ") + escape(cell.text) + QLatin1Char('\n');
        }
    }
    return out;
}

// Counts from 1; a column outside the sheet gives 0, not an error.
int GridTemplate::columnWidth(int column) const
{
    return column >= 1 && column <= m_columns ? m_widths.at(column - 1) : 0;
}

int GridTemplate::rowHeight(int row) const
{
    return row >= 1 && row <= m_rows ? m_heights.at(row - 1) : 0;
}

int GridTemplate::totalWidth() const
{
    int sum = 0;
    for (int w : m_widths)
        sum += w;
    return sum;
}

int GridTemplate::totalHeight() const
{
    int sum = 0;
    for (int h : m_heights)
        sum += h;
    return sum;
}

// A covered place gives the cell of its span, a place outside the sheet null. The pointer leads
// into m_cells, so it must not be kept across clear, parse or load.
const GridCell* GridTemplate::cellAt(int row, int column) const
{
    if (!inside(row, column))
        return nullptr;
    return &m_cells.at(m_anchor.at(index(row, column)));
}

// Turns the stored index back into a position counted from 1. With 9 columns, index 17 gives row
// 17 / 9 + 1 = 2 and column 17 % 9 + 1 = 9. Outside the sheet the two outputs are not touched, and
// neither may be null.
bool GridTemplate::anchorOf(int row, int column, int* anchorRow, int* anchorColumn) const
{
    if (!inside(row, column))
        return false;
    const int at = m_anchor.at(index(row, column));
    *anchorRow = at / m_columns + 1;
    *anchorColumn = at % m_columns + 1;
    return true;
}

bool GridTemplate::isAnchor(int row, int column) const
{
    return inside(row, column) && m_anchor.at(index(row, column)) == index(row, column);
}

// Takes the text unescaped, as toText does the escaping. A place inside a span changes the span's
// cell; one outside the sheet is ignored.
void GridTemplate::setCellText(int row, int column, const QString& text)
{
    if (inside(row, column))
        m_cells[m_anchor.at(index(row, column))].text = text;
}

void GridTemplate::setCellPicture(int row, int column, const QByteArray& bytes)
{
    if (inside(row, column))
        m_cells[m_anchor.at(index(row, column))].pictureBytes = bytes;
}

QString gridTemplateFileName()
{
    return QStringLiteral("表格模板.grd");
}

// The nine widths add up to 722. In rows 3 to 7 the lines stop at column 8, because the photo's
// span already holds column 9 and a cell line there would be skipped. Places without a line, such
// as column 1 of rows 17 to 20, remain plain cells.
QString deliveredGridTemplateText()
{
    // Labels beside the value cells; the value cells stay empty in the file.
    // The photo takes column 9 of rows 2 to 7.
    return QStringLiteral(
        "VELMORA-GRID 1\n"
        "# 员工个人档案：人事档案的“打印”把员工的各项填进空白的值格。\n"
        "size 22 9\n"
        "column 1 76\ncolumn 2 92\ncolumn 3 56\ncolumn 4 80\ncolumn 5 76\n"
        "column 6 84\ncolumn 7 76\ncolumn 8 70\ncolumn 9 112\n"
        "row 1 48\nrow 2 28\nrow 3 28\nrow 4 28\nrow 5 28\nrow 6 28\nrow 7 28\nrow 8 28\n"
        "row 9 30\nrow 15 30\nrow 21 30\nrow 22 96\n"
        "cell 1 1 span=1x9 align=center bold points=18 noborder : 员 工 个 人 档 案\n"
        "cell 2 1 align=center bold : 姓名\n"
        "cell 2 2 : \n"
        "cell 2 3 align=center bold : 性别\n"
        "cell 2 4 : \n"
        "cell 2 5 align=center bold : 年龄\n"
        "cell 2 6 span=1x3 : \n"
        "cell 2 9 span=6x1 align=center picture : 照片\n"
        "cell 3 1 align=center bold : 婚否\n"
        "cell 3 2 span=1x3 : \n"
        "cell 3 5 align=center bold : 籍贯\n"
        "cell 3 6 span=1x3 : \n"
        "cell 4 1 align=center bold : 身份证号码\n"
        "cell 4 2 span=1x3 : \n"
        "cell 4 5 align=center bold : 银行帐号\n"
        "cell 4 6 span=1x3 : \n"
        "cell 5 1 align=center bold : 学历\n"
        "cell 5 2 span=1x3 : \n"
        "cell 5 5 align=center bold : 银行名称\n"
        "cell 5 6 span=1x3 : \n"
        "cell 6 1 align=center bold : 电话\n"
        "cell 6 2 span=1x3 : \n"
        "cell 6 5 align=center bold : 电子邮件\n"
        "cell 6 6 span=1x3 : \n"
        "cell 7 1 align=center bold : 联系地址\n"
        "cell 7 2 span=1x5 : \n"
        "cell 7 7 align=center bold : 邮政编码\n"
        "cell 7 8 : \n"
        "cell 8 1 align=center bold : 员工编号\n"
        "cell 8 2 : \n"
        "cell 8 3 align=center bold : 部门\n"
        "cell 8 4 span=1x2 : \n"
        "cell 8 6 align=center bold : 职务\n"
        "cell 8 7 span=1x3 : \n"
        "cell 9 1 span=1x9 align=center bold : 工 作 经 历\n"
        "cell 10 1 span=1x2 align=center bold : 起止时间\n"
        "cell 10 3 span=1x4 align=center bold : 工作单位\n"
        "cell 10 7 span=1x2 align=center bold : 职务\n"
        "cell 10 9 align=center bold : 证明人\n"
        "cell 11 1 span=1x2 : \ncell 11 3 span=1x4 : \ncell 11 7 span=1x2 : \n"
        "cell 12 1 span=1x2 : \ncell 12 3 span=1x4 : \ncell 12 7 span=1x2 : \n"
        "cell 13 1 span=1x2 : \ncell 13 3 span=1x4 : \ncell 13 7 span=1x2 : \n"
        "cell 14 1 span=1x2 : \ncell 14 3 span=1x4 : \ncell 14 7 span=1x2 : \n"
        "cell 15 1 span=1x9 align=center bold : 家 庭 成 员\n"
        "cell 16 1 align=center bold : 称谓\n"
        "cell 16 2 span=1x2 align=center bold : 姓名\n"
        "cell 16 4 span=1x4 align=center bold : 工作单位\n"
        "cell 16 8 span=1x2 align=center bold : 联系电话\n"
        "cell 17 2 span=1x2 : \ncell 17 4 span=1x4 : \ncell 17 8 span=1x2 : \n"
        "cell 18 2 span=1x2 : \ncell 18 4 span=1x4 : \ncell 18 8 span=1x2 : \n"
        "cell 19 2 span=1x2 : \ncell 19 4 span=1x4 : \ncell 19 8 span=1x2 : \n"
        "cell 20 2 span=1x2 : \ncell 20 4 span=1x4 : \ncell 20 8 span=1x2 : \n"
        "cell 21 1 span=1x9 align=center bold : 备 注\n"
        "cell 22 1 span=1x9 : \n");
}

// An existing file counts as success and is left as it is, so a changed template survives; created
// then gets no entry. The folder itself is not made here, so a missing one ends in the error.
bool createDeliveredGridTemplate(const QString& dataFolder, QStringList* created, QString* error)
{
    const QString path = QDir(dataFolder).filePath(gridTemplateFileName());
    if (QFileInfo::exists(path))
        return true;
    // QSaveFile puts the text under the real name only on commit, so a failed write leaves no
    // partial template that the next start would take for an existing one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(deliveredGridTemplateText().toUtf8()) < 0
        || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入表格模板：") + path;
        return false;
    }
    if (created)
        created->append(gridTemplateFileName());
    return true;
}
