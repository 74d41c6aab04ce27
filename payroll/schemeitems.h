#pragma once

#include <QString>
#include <QStringList>

class DataAccess;

namespace ui {
class ReportList;
}

// The wage items of one pay scheme in a report list, shared by the
// pay-scheme window and the pay-scheme assignment window.
//
// showSchemeItems rebuilds the list's columns ("序号" first when serial is 1,
// then one column per title) and adds one row per item record whose 套帐编号
// is schemeNumber, in record order, each row carrying the item's record
// number in the item table as its hidden value. It leaves the item table
// current, on the record after the last listed item. With itemNumbers it
// also gives each row's 项目编号, so a caller can tell later whether the
// record a row names still holds that item.
void showSchemeItems(ui::ReportList* list, qint32 schemeNumber, DataAccess& dataAccess, const QStringList& fields,
                     const QStringList& titles, int serial, QList<qint32>* itemNumbers = nullptr);

// Makes the table at tablePath current (when the path is not empty), empties
// the list and gives it its columns: "序号" at the list's default width when
// serial is 1, then each title, ⌊28·b/3⌋ pixels wide for a title of b GBK
// bytes. Gives the number of columns made.
int setUpListColumns(const QString& tablePath, ui::ReportList* list, DataAccess& dataAccess,
                     const QStringList& titles, int serial);

// A field of the current record as display text: numbers in decimal,
// date-times in the program's date-time text, every other kind as text.
QString readFieldAsText(DataAccess& dataAccess, const QString& field);

// The width setUpListColumns gives a column with this title.
int columnWidthForTitle(const QString& title);
