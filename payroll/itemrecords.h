#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class DataAccess;

// Record writes and key numbers shared by the pay-scheme windows.

// A field and the text of its value.
using FieldText = std::pair<QString, QString>;

// Writes each value into its field of the current record, converted by the
// field's kind as a field-list write converts it (numbers from their decimal
// text, bool from "真", date-times from their text, the rest as text), but
// one field at a time, so a ";" or a quote typed into a value stays in it.
// True only when every field was written.
bool writeFieldTexts(DataAccess& dataAccess, const QList<FieldText>& values);

// Whether writeFieldTexts would write every value into the current table:
// each field exists and holds its value. Writes nothing.
bool canWriteFieldTexts(DataAccess& dataAccess, const QList<FieldText>& values);

// Appends a blank record to the current table and writes the values into
// it; when the append or any write fails, the appended record is removed
// again and the result is false.
bool appendRecordWith(DataAccess& dataAccess, const QList<FieldText>& values);

// The largest value of a number field over every record of the current
// table, truncated toward zero; 0 for an empty table.
qint32 largestNumber(DataAccess& dataAccess, const QString& field);

// The 项目编号 the wage item editor gives an added item: one more than the
// largest of the numbers (the largest stays at the top of the range), 1 when
// there are none.
qint32 nextItemNumber(const QList<qint32>& numbers);

// The stored formula of a display formula: one pass from left to right that
// puts, at each position where a listed name starts, the reference
// ":g<number>@" of the longest such name (of the first listed, among equal
// names) and goes on after that name; everything else is copied. Inserted
// references are never searched again. Empty names are passed over.
QString toStoredFormula(const QString& displayFormula, const QStringList& names, const QList<qint32>& numbers);

// ":g<number>@".
QString itemReference(qint32 number);
