#include "payroll/schemeitems.h"

#include "data/conversions.h"
#include "data/dataaccess.h"
#include "data/recordlookup.h"
#include "state/globals.h"
#include "ui/reportlist.h"

int columnWidthForTitle(const QString& title)
{
    // Half of 14 points per byte, in pixels at 0.75 points each.
    const int halfPoints = gbkByteLength(title) * 14 / 2;
    // A title of four Chinese characters has 8 bytes: 8 * 14 / 2 is 56, and 56 / 0.75 cut down to
    // a whole number is 74.
    return int(halfPoints / 0.75);
}

int setUpListColumns(const QString& tablePath, ui::ReportList* list, DataAccess& dataAccess,
                     const QStringList& titles, int serial)
{
    if (!tablePath.isEmpty())
        dataAccess.selectTable(tablePath);
    list->removeAllRows();
    // The old columns go too, otherwise a second fill would add its columns behind them.
    list->removeAllColumns();
    if (serial == 1)
        list->addColumn(QStringLiteral("序号"));
    for (const QString& title : titles) {
        const int column = list->addColumn(title);
        list->setColumnWidth(column, columnWidthForTitle(title));
    }
    return int(titles.size()) + (serial == 1 ? 1 : 0);
}

QString readFieldAsText(DataAccess& dataAccess, const QString& field)
{
    // The field's type picks the reader, so numbers and date-times go through the program's own
    // conversions.
    const int code = dataAccess.fieldTypeCode(0, field);
    if (isNumberTypeCode(code))
        return numberToText(dataAccess.readNumber(field));
    if (code == 7)
        return dateTimeToText(dataAccess.readDateTime(field));
    return dataAccess.readText(field);
}

void showSchemeItems(ui::ReportList* list, qint32 schemeNumber, DataAccess& dataAccess, const QStringList& fields,
                     const QStringList& titles, int serial, QList<qint32>* itemNumbers)
{
    if (itemNumbers)
        itemNumbers->clear();
    const QString path = gRunDirectory + QStringLiteral("数据库/套帐项目列表.edb");
    setUpListColumns(path, list, dataAccess, titles, serial);
    dataAccess.first();
    const QList<ConditionPart> ofScheme{
        {QStringLiteral("套帐编号"), OperatorCode::Equal, QString::number(schemeNumber)}};
    // Without the serial column the first field fills the row's first cell.
    const int firstFieldColumn = serial == 1 ? 1 : 0;
    int counter = 0;
    while (findRecord(dataAccess, ofScheme)) {
        ++counter;
        const int row = list->addRow(serial == 1 ? QString::number(counter) : QString(),
                                     dataAccess.recordNumber());
        for (qsizetype i = 0; i < fields.size(); ++i)
            list->setCellText(row, firstFieldColumn + int(i), readFieldAsText(dataAccess, fields.at(i)));
        if (itemNumbers)
            itemNumbers->append(truncatedClamped(dataAccess.readNumber(QStringLiteral("项目编号"))));
        if (!dataAccess.skip(1))
            break;
    }
}
